/*
 * Keeps the installed trace hooks and turns a drawing call's name, surfaces and arguments into a
 * DDTRACECALL for the record hook; with no hook set, both overloads return false at once and the
 * caller draws.
 */
#include "media/graphics/draw_trace.h"

#include <utility>

namespace draw_trace_detail {
cDrawTraceHooks g_hooks;
}
using draw_trace_detail::g_hooks;

// std::exchange hands back the old hooks, so a test can reinstall them afterwards.
cDrawTraceHooks SetDrawTraceHooks(const cDrawTraceHooks& hooks) { return std::exchange(g_hooks, hooks); }

bool DDTraceCall(const char* name, DDSURFACEDATA* dst, DDSURFACEDATA* src, std::initializer_list<double> args,
                 const char* text) {
  if (!g_hooks.record) return false;
  DDTRACECALL call;
  call.strName = name;
  call.lpDst = dst;
  call.lpSrc = src;
  call.adArgs.assign(args.begin(), args.end());
  if (text) call.strText = text;
  g_hooks.record(call);
  return true;
}

bool DDTraceCall(const char* name, DDSURFACEDATA* dst, DDSURFACEDATA* src, const std::vector<double>& args) {
  if (!g_hooks.record) return false;
  DDTRACECALL call;
  call.strName = name;
  call.lpDst = dst;
  call.lpSrc = src;
  call.adArgs = args;
  g_hooks.record(call);
  return true;
}
