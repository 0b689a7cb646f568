/*
 * Passes application messages to a single registered handler. The sender keeps a plain pointer
 * without owning it, so a handler must clear itself before it is destroyed, unless another has
 * taken its place.
 */
#pragma once
// Application messages: one handler (the newest scene controller) receives them.
#include <functional>

#include "shell/single.hpp"

namespace lectio {

enum class eMessage { None = 0, Test = 1 };

class IMessageParameter {
 public:
  virtual ~IMessageParameter() = default;
};

class IMessageHandler {
 public:
  virtual ~IMessageHandler() = default;
  virtual void OnMessage(eMessage msg, IMessageParameter* param) = 0;
};

using MessageDelegate = std::function<void(eMessage msg, IMessageParameter* param)>;

class MessageSender : public orv::ISingleton {
 public:
  void SetHandler(IMessageHandler* handler) { m_handler = handler; }
  void ClearHandler() { m_handler = nullptr; }
  // A None message, or one sent while no handler is registered, is dropped without a log.
  void SendMessage(eMessage msg, IMessageParameter* param) {
    if (msg != eMessage::None && m_handler) m_handler->OnMessage(msg, param);
  }
  IMessageHandler* handler() const { return m_handler; }

 private:
  IMessageHandler* m_handler = nullptr;
};

}  // namespace lectio
