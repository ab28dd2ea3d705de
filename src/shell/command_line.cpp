/*
 * Builds qc4's --help text and turns the argument list into a cCommandLine. UsageText joins four
 * parts: a fixed head, a wrapped list of the names VirtualKeyName gives, a table of the default
 * play keys from SetDefaultKeyConfig, and a fixed tail. The key lists therefore follow those
 * tables rather than being typed in by hand. ParseCommandLine walks the arguments once, starting
 * from a freshly reset cCommandLine, and takes the next argument as the value of each option that
 * needs one. After the loop it checks the one rule that ties two options together.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/input/virtual_keys.h"
#include "shell/key_config.h"

namespace {
// Plain ASCII, the same bytes in every encoding.
const char* const kUsageHead =
    "Usage: qc4 [options] [GAME_DIR]\n"
    "\n"
    "Plays the game in GAME_DIR (default: the current directory). qc4 runs inside that folder, so\n"
    "the game's data, settings and saves are found and written there, and so is its report log\n"
    "Report_Game.txt (Shift-JIS text: read it with iconv -f CP932).\n"
    "\n"
    "Options:\n"
    "  --test-play STAGE  play the stage file STAGE at once, as a test play started from the editor\n"
    "                     (relative to GAME_DIR, or absolute; the demo's stages are\n"
    "                     data/stg4/c01-1.stg4, c02-1.stg4 and c03-1.stg4, and its bonus stage\n"
    "                     data/stg4/c04-1.stg4)\n"
    "  --headless         run without a window, sound device or real time: frames run as fast as\n"
    "                     the machine allows on a virtual clock that only the frames move, so the\n"
    "                     same input gives the same run; message boxes and dialogs are answered by\n"
    "                     the input script, and one without an answer fails the run (needed on a\n"
    "                     machine without a display, unless SDL_VIDEODRIVER names a video driver)\n"
    "  --frames N         stop after N frames, closing the game the normal way (no quit question)\n"
    "  --input FILE       scripted input: per-frame key and pad states, message-box answers and\n"
    "                     what is done in dialogs (lines \"FRAME press KEY...\", \"FRAME release\n"
    "                     KEY...\", \"FRAME pad X Y [POV [BUTTONS]]\", \"FRAME nopad\",\n"
    "                     \"answer yes|no|ok|cancel\", and for dialogs \"type TEXT\", \"paste TEXT\",\n"
    "                     \"compose TEXT\", \"key KEY\", \"click ID\", \"answer file NAME\"); pad axes\n"
    "                     0..65535 (32768 centred), POV in hundredths of a degree (65535 centred),\n"
    "                     BUTTONS a bit mask (button 1 = 1); the lines without a frame are taken\n"
    "                     in order, each dialog taking them until it closes\n"
    "  --dump-frame FILE  at the end, write the last frame shown as a PNG file\n"
    "  --record-replay FILE\n"
    "                     at the end, write the replay of the run's last stage play (its input,\n"
    "                     seed, stage and starting progress) to FILE, whatever the game's replay\n"
    "                     setting\n"
    "  --play-replay FILE play the replay file FILE (as the replay list would)\n"
    "  --trace FILE       write one JSON line per stage play frame after the frame's logic, as the\n"
    "                     frames come: frame (numbered as --input counts), play_frame (the play's\n"
    "                     own count from its first play frame), hero x, y, vx, vy, hp, sp, the\n"
    "                     numbers of characters, shots and items, score, timer, common and stage\n"
    "                     variables 0-15, the generator state and a hash of every object's state\n"
    "                     (hex text); decimals with 17 significant digits. A replay gives the lines\n"
    "                     of its recording but for frame\n"
    "  --dump-audio FILE  headless runs only: write what the sound mixer played (sound effects and\n"
    "                     music) as a 16-bit stereo WAVE file at 48000 Hz, exactly 1/60 s (800\n"
    "                     sample frames) per frame of the run, at the end\n"
    "  --help             show this text\n"
    "  --version          print qc4's version and end\n"
    "\n"
    "FILE paths are relative to the folder qc4 was started in. An output FILE that cannot be written\n"
    "is refused before the run starts. Ctrl-C, SIGTERM and a hang-up (SIGHUP) close the game the\n"
    "normal way, and the run still writes its trace, replay, frame dump and sound dump.\n"
    "\n";

// Printed right after the play-key rows that playKeyLines builds; it has no leading blank line, so
// it reads as the rest of that table.
const char* const kPlayKeysTail =
    "  SPACE              pause a stage, where the game lets stages pause (always in a replay)\n"
    "  F1 / F2            save the replay of this play / of the play before, where the game keeps\n"
    "                     replays and lets these keys save them\n"
    "  F3                 enter the play in the stage's ranking by hand, at the stage end, where the\n"
    "                     game asks for that\n"
    "  ESC                quit (see Window keys)\n"
    "The options screen: choose a row with UP and DOWN and decide it with button 1; then change its\n"
    "value with UP and DOWN and decide with button 1 (button 2 puts the old value back). Button 2 or\n"
    "the last row leaves the screen and keeps the settings.\n";

// Closes the text; the exit statuses it lists are the values of the kExit constants declared with
// ParseCommandLine.
const char* const kUsageTail =
    "\n"
    "Window keys: Esc closes the game, asking first whether to quit only in a window, outside the\n"
    "title screen and not in a test play (the loading picture counts as the title screen). A right\n"
    "click steps the window zoom from 100% up to the largest size that fits the desktop, then back;\n"
    "in Direct3D mode Alt+1 .. Alt+9 choose a zoom (100%, 200%, ...) among the sizes that fit.\n"
    "Alt+Enter or F11 switches between the window and full screen (the picture's 4:3 kept, black\n"
    "bars centred) for the rest of the run; the game's settings files are not written for it.\n"
    "\n"
    "Exit status: 0 after a normal run; 1 when a headless run met a message box or a dialog without\n"
    "a scripted answer; 2 for a bad command line or a GAME_DIR that does not exist; 3 when the window\n"
    "system cannot start (also: no display), the report log cannot be written, the game's lock\n"
    "against a second start (user_data/qc4_instance.lock) cannot be taken, a read-only GAME_DIR\n"
    "would need its \"data\" made from \"default\", the frame dump, trace, replay or sound dump cannot\n"
    "be written, or --record-replay found no stage play to record; 4 when the --test-play stage or\n"
    "the --play-replay file is not found or does not load; 5 when GAME_DIR holds no game (no\n"
    "data/System.dat, nor a \"default\" folder to make \"data\" from: qc4 writes nothing into it); 6\n"
    "when the connection to the X server was lost (killed, or the server ended) and the game closed\n"
    "without it; 128 + the signal's number (129, 130, 143) when a hang-up (SIGHUP), Ctrl-C or SIGTERM\n"
    "closed the run.\n";

// Letters, digits, numpad digits and function keys are given as ranges; every other named key by name.
bool keyInRange(int vk) {
  // Codes inside these ranges are left out of the list of names, because keyNameLines prints them
  // as A..Z, 0..9, NUMPAD0..NUMPAD9 and F1..F24. For example, VK_F5 lies between VK_F1 and VK_F24
  // and is not printed by its own name.
  return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) ||
         (vk >= VK_F1 && vk <= VK_F24);
}

// The key names of --input, wrapped to the help text's width.
std::string keyNameLines() {
  // The four ranges come first, then each other code from 1 to 255 that has a name, in code order.
  std::vector<std::string> names = {"A..Z", "0..9", "F1..F24", "NUMPAD0..NUMPAD9"};
  for (int vk = 1; vk <= 255; ++vk) {
    const char* name = VirtualKeyName(vk);
    // An empty name means the code has no name, so it is skipped.
    if (*name && !keyInRange(vk)) names.push_back(name);
  }
  std::string text =
      "Key names of --input (case is ignored; ESC and ENTER also name ESCAPE and RETURN, and a\n"
      "code such as 0x25 names any key):\n";
  // Each line begins with one space and each word adds another, which gives the list a two-space
  // indent.
  std::string line = " ";
  for (size_t i = 0; i < names.size(); ++i) {
    // Every name but the last carries a trailing comma.
    const std::string word = " " + names[i] + (i + 1 < names.size() ? "," : "");
    // A word that would take the line past 96 characters writes the line out first. Example: a
    // 90-character line and a 7-character word make 97, so the line is written and the word starts
    // the next one.
    if (line.size() + word.size() > 96) {
      text += line;
      text += '\n';
      // Cleared and refilled rather than assigned from a literal: GCC 12 at -O3 reports a false
      // overlapping-copy warning for the assignment, and warnings are errors.
      line.clear();
      line += ' ';
    }
    line += word;
  }
  // The last, unfinished line is added here, because the loop writes a line out only when the next
  // word does not fit.
  return text + line + "\n";
}
// The keys that play, the moving keys and the game buttons as the fixed key table has them.
std::string playKeyLines() {
  // Only the built-in defaults are shown, not a key setup the game has saved.
  KEYCONFIG keys;
  SetDefaultKeyConfig(keys);
  std::string moves, buttons;
  // Entries 0 to 3 are the moving keys and the rest are buttons. A space goes before each name
  // except the first of each group, entries 0 and 4.
  for (int i = 0; i < kKeyAssignCount; ++i)
    (i < 4 ? moves : buttons) += std::string(i == 0 || i == 4 ? "" : " ") + VirtualKeyName(keys.aKeys[i].nCode);
  auto row = [](std::string keys, const char* what) {
    // Pads the key list to 19 characters, and always leaves at least one space after it. With the
    // two leading spaces, the description then starts after 21 characters, where the option
    // descriptions of the head start, such as after "  --test-play STAGE  ".
    keys.resize(std::max<size_t>(keys.size() + 1, 19), ' ');
    return "  " + keys + what + "\n";
  };
  return "\nPlay keys (a game's own user_data/KeyConfig.dat may move the first two rows; a game pad works\n"
         "too):\n" +
         row(moves, "move; choose in menus") +
         row(buttons,
             "buttons 1 to 8: button 1 decides (and jumps, in most games), button 2\n"
             "                     cancels; what the others do is the game's") +
         kPlayKeysTail;
}
}  // namespace

std::string UsageText() { return kUsageHead + keyNameLines() + playKeyLines() + kUsageTail; }

bool ParseCommandLine(const std::vector<std::string>& args, cCommandLine& out, std::string* error) {
  // Resets the output first, so nothing from an earlier call survives; a failed parse leaves the
  // defaults plus whatever was set before the failure.
  out = cCommandLine{};
  bool haveDir = false;
  // Writes the message only when the caller passed somewhere to put it, and returns false so each
  // check can return its result directly.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as this option's value and moves i past it, so the loop never reads
    // that value as an option or as GAME_DIR. It returns false when the option is the last
    // argument. A value that starts with '-' is still accepted.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--version") {
      out.version = true;
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--test-play") {
      if (!value(out.testPlayStage)) return fail("--test-play needs a stage file");
      out.testPlay = true;
    } else if (a == "--frames") {
      std::string n;
      if (!value(n)) return fail("--frames needs a number");
      char* end = nullptr;
      unsigned long long v = std::strtoull(n.c_str(), &end, 10);
      // A leading '-' is refused here because strtoull would wrap a negative number into a large
      // positive one; *end catches trailing text and v == 0 catches zero. Example: "60" gives 60,
      // while "60x", "-1" and "0" fail.
      if (n.empty() || n[0] == '-' || !end || *end || v == 0) return fail("--frames needs a number from 1");
      out.frames = v;
    } else if (a == "--input") {
      if (!value(out.inputScript)) return fail("--input needs a file");
    } else if (a == "--dump-frame") {
      if (!value(out.dumpFrame)) return fail("--dump-frame needs a file");
    } else if (a == "--record-replay") {
      if (!value(out.recordReplay)) return fail("--record-replay needs a file");
    } else if (a == "--play-replay") {
      if (!value(out.playReplay)) return fail("--play-replay needs a file");
    } else if (a == "--trace") {
      if (!value(out.trace)) return fail("--trace needs a file");
    } else if (a == "--dump-audio") {
      if (!value(out.dumpAudio)) return fail("--dump-audio needs a file");
    } else if (a.size() > 1 && a[0] == '-') {
      return fail("unknown option " + a);
    } else {
      // At most one GAME_DIR may be given; without one, gameDir keeps its default ".".
      if (haveDir) return fail("only one GAME_DIR may be given");
      out.gameDir = a;
      haveDir = true;
    }
  }
  // Only a headless run's mix is pulled in step with its frames; a sound device plays in real time.
  if (!out.dumpAudio.empty() && !out.headless && !out.help && !out.version)
    return fail("--dump-audio needs --headless");
  return true;
}
