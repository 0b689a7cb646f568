#pragma once
// Process-wide objects created on first use, at most once, under a lock.
#include <atomic>
#include <memory>
#include <mutex>

namespace lectio::orv {

class ISingleton {
 public:
  virtual ~ISingleton() = default;
  virtual void OnCreate() {}
};

template <typename T>
class Single {
 public:
  static T& Instance() {
    if (T* p = m_instance.load(std::memory_order_acquire)) return *p;
    std::lock_guard lock(padlock);
    if (T* p = m_instance.load(std::memory_order_relaxed)) return *p;
    // Published before OnCreate runs; OnCreate runs exactly once per process.
    static std::unique_ptr<T> holder;
    holder = std::make_unique<T>();
    m_instance.store(holder.get(), std::memory_order_release);
    holder->OnCreate();
    return *holder;
  }

 private:
  static inline std::atomic<T*> m_instance{nullptr};
  static inline std::mutex padlock;
};

}  // namespace lectio::orv
