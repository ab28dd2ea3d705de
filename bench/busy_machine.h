#pragma once
// A busy machine for the benchmarks that give a figure "on a busy machine": one spinning thread per
// hardware core, each held to its own core (whatever cores the benchmark itself was given), from
// construction to destruction. Every run then meets the same load, whatever else the machine does.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

class cBusyMachine {
 public:
  cBusyMachine() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned core = 0; core < cores; ++core) {
      m_Spinners.emplace_back([this] {
        while (!m_bStop.load(std::memory_order_relaxed)) {}
      });
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(core, &set);
      pthread_setaffinity_np(m_Spinners.back().native_handle(), sizeof(set), &set);
    }
  }
  ~cBusyMachine() {
    m_bStop.store(true);
    for (std::thread& spinner : m_Spinners) spinner.join();
  }
  cBusyMachine(const cBusyMachine&) = delete;
  cBusyMachine& operator=(const cBusyMachine&) = delete;

 private:
  std::atomic<bool> m_bStop{false};
  std::vector<std::thread> m_Spinners;
};
