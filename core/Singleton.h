// Scene singletons: one component per manager class, reached through T::Instance().
// Lookup: a live cached instance; else an active T found in the scene (cached even before it
// wakes); else, unless the app is quitting, a new node "[Singleton] <full type name>" with a T.
// A second T that wakes while another is cached destroys its whole node before OnAwakeEvent.
#pragma once
#include <string>

#include "engine/base/TypeName.h"
#include "engine/scene/Scene.h"

namespace VantrelSDKSlim {

class ISingelton {
 public:
  virtual ~ISingelton() = default;
  virtual bool IsSingletonLogsEnabled() const = 0;
  virtual void SetIsSingletonLogsEnabled(bool v) = 0;
};

// Empty generic layer over the scene component with an overridable wake-up handler.
template <class T>
class SingletonBase : public engine::Component {
 public:
  virtual void OnAwakeEvent() {}
};

template <class T>
class Singleton : public SingletonBase<Singleton<T>>, public ISingelton {
 public:
  bool DontDestroyLoad = false;
  bool m_IsSingletonLogsEnabled = false;
  bool m_IsDestroyed = false;
  static inline bool applicationIsQuitting = false;

  static T* Instance() {
    if (T* cached = s_Instance.Get()) return cached;
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    T* found = scene->FindObjectOfType<T>();
    s_Instance = found;
    if (found) return found;
    if (applicationIsQuitting) return nullptr;  // the app is always running here
    engine::SceneNode* node = scene->CreateNode("[Singleton] " + std::string(engine::FullTypeName<T>()));
    T* created = node->AddComponent<T>();
    s_Instance = created;
    return created;
  }
  static bool IsInstanceNull() { return !s_Instance; }

  bool IsSingletonLogsEnabled() const override { return m_IsSingletonLogsEnabled; }
  void SetIsSingletonLogsEnabled(bool v) override { m_IsSingletonLogsEnabled = v; }

  void Awake() final {
    T* self = this->Node()->template GetComponent<T>();
    if (!s_Instance) {
      s_Instance = self;
    } else if (s_Instance.Get() != self) {
      m_IsDestroyed = true;
      this->GetScene()->Destroy(this->Node());
      return;
    }
    if (DontDestroyLoad) setDontDestroyOnLoad();
    this->OnAwakeEvent();
  }

  void setDontDestroyOnLoad() {
    DontDestroyLoad = true;
    if (this->Node()->Parent()) this->Node()->SetParent(nullptr);
    this->Node()->SetDontDestroyOnLoad();
  }

 protected:
  static inline engine::Ref<T> s_Instance;
};

}  // namespace VantrelSDKSlim
