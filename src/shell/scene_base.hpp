#pragma once
// Base of the scene controllers: applies the stored orientation and UI scale when a scene starts,
// keeps the screen awake and routes application messages to the delegates the scene registers.
#include <map>

#include "platform/engine/game_object.hpp"
#include "shell/messages.hpp"

namespace lectio {

class SceneBase : public engine::Component, public IMessageHandler {
 public:
  ~SceneBase() override;

  bool IsSceneLoaded() const { return _sceneLoaded; }
  void SetScreen();
  void ScreenResize();
  virtual void AwakeScene() {}
  void AddMessageDelegate(eMessage msg, MessageDelegate dele) { m_msgMap[msg] = std::move(dele); }
  void OnMessage(eMessage msg, IMessageParameter* param) override;

  // The creation hook: derived controllers that override it call this first.
  void Awake() override;
  virtual void OnBeginScene() {}
  virtual void OnRecvSceneData() {}
  virtual void RegisterDelegate() {}

  // Engine notifications.
  void OnSceneLoaded() { _sceneLoaded = true; }
  void OnApplicationQuit() {}

 protected:
  std::map<eMessage, MessageDelegate> m_msgMap;
  bool _sceneLoaded = false;

 private:
  void Construct();
  bool constructed_ = false;
};

}  // namespace lectio
