// Named execution-order values. A component class carries its value as
// `TF_EXECUTION_ORDER(eExecutionOrder::GameManager);`, the equivalent of an execution-order
// attribute: hooks of lower values run first; classes without one run at 0.
#pragma once
#include <cstdint>

#define TF_EXECUTION_ORDER(value) static constexpr int kExecutionOrder = (value)

// Stands for the attribute form; the value is what the scene reads.
struct ExecutionOrderAttribute {
  int32_t ExecutionOrder;
  constexpr explicit ExecutionOrderAttribute(int32_t order) : ExecutionOrder(order) {}
};

class eExecutionOrderBase {
 public:
  static constexpr int32_t CultureInfoManager = -1000;
  static constexpr int32_t QAReportManager = -400;
  static constexpr int32_t StorageManager = -300;
  static constexpr int32_t AnalyticsManager = -200;
  static constexpr int32_t PoolManager = -85;
  static constexpr int32_t AdsManager = -80;
  static constexpr int32_t InputManager = -75;
  static constexpr int32_t GameManager = -70;
  static constexpr int32_t LevelManager = -65;
  static constexpr int32_t MenuManager = -60;
  static constexpr int32_t MenuScreenRef = -55;
  static constexpr int32_t SoundManager = -50;
  static constexpr int32_t Animator = -10;
  static constexpr int32_t CameraBehaviour = 100;
  static constexpr int32_t CameraManager = 101;
};

class eExecutionOrder : public eExecutionOrderBase {};
