// Gives the renderer on its node one mesh drawn uniformly from m_Meshes: on every enabling,
// once at wake, or only when RandomizeMesh is called.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

class RandomMeshSelector : public engine::Component {
 public:
  enum class eChangeType : int32_t { OnEnable = 0, OnAwake = 1, Manual = 2, None = 3 };
  eChangeType m_ChangeType = eChangeType::OnEnable;
  std::vector<std::string> m_Meshes;  // mesh names

  void Awake() override;
  void OnEnable() override;
  void RandomizeMesh();
};
