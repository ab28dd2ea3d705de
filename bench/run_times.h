#pragma once
// A console reporter that prints the usual table and keeps each benchmark's time a run, by the wall
// clock and by processor time (the median when the benchmark is repeated), for the ratios the
// benchmarks print after it.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class cRunTimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const std::string& name = run.run_name.function_name;
      if (!median && m_fromMedian.count(name)) continue;
      const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
      m_seconds[name] = run.GetAdjustedRealTime() / unit;
      m_cpuSeconds[name] = run.GetAdjustedCPUTime() / unit;
      if (median) m_fromMedian[name] = true;
    }
  }

 protected:
  // The benchmark's seconds a run by the wall clock and by processor time: 0 when it did not run.
  double Seconds(const std::string& name) const { return Find(m_seconds, name); }
  double CpuSeconds(const std::string& name) const { return Find(m_cpuSeconds, name); }

 private:
  static double Find(const std::map<std::string, double>& times, const std::string& name) {
    const auto found = times.find(name);
    return found == times.end() ? 0 : found->second;
  }
  std::map<std::string, double> m_seconds;
  std::map<std::string, double> m_cpuSeconds;
  std::map<std::string, bool> m_fromMedian;
};
