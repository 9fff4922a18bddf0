// The trigger volumes that tie characters to each other and to the water.
//  - KickTrigger sits on a character's kick node, whose volumes move with the body: a running
//    character's kick volume touching another character's kick node kicks that character.
//  - FallTrigger sits on the water's volume: any part of a character entering it drowns it.
//  - GroundTrigger is the ground sensor; nothing raises its events (a fall is found by height).
#pragma once
#include "engine/base/Event.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"

class Character;

class KickTrigger : public engine::Component {
 public:
  bool IsActive = true;
  engine::Ref<Character> TargetCharacter;

  void OnTriggerEnter(engine::Collider* other) override;
};

class FallTrigger : public engine::Component {
 public:
  float Surface = 0;  // world height of the water's surface

  void OnTriggerEnter(engine::Collider* other) override;
};

class GroundTrigger : public engine::Component {
 public:
  engine::Event<> OnFall;
  engine::Event<> OnStopFalling;
  bool m_IsExit = false;
  bool m_IsTriggered = false;

  void OnEnable() override;
};
