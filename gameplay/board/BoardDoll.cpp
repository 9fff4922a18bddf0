#include "gameplay/board/BoardDoll.h"

#include "core/ExtensionMethods.h"
#include "core/GameManagerBase.h"
#include "engine/tween/NodeTweens.h"

using Base = VantrelSDKSlim::GameManagerV1::GameManagerBase;

void BoardDoll::OnEnable() { Base::OnGameReset.Add(this, &BoardDoll::onGameReset); }
void BoardDoll::OnDisable() { Base::OnGameReset.Remove(this, &BoardDoll::onGameReset); }

void BoardDoll::SetRefs() {
  if (!m_Head) m_Head = VantrelSDKSlim::ExtensionMethods::FindDeepChild(Node(), "Head");
}

// A running turn is never killed: the next one starts from wherever the head is.
void BoardDoll::GreenLight() {
  if (m_Head) engine::TweenRotate(m_Head.Get(), {0, 0, 0}, m_DollHeadSpeedGreen);
}

void BoardDoll::RedLight() {
  if (m_Head) engine::TweenRotate(m_Head.Get(), {0, 180, 0}, m_DollHeadSpeedRed);
}
