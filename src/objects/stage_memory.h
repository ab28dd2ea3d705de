#pragma once
// One ledger of the memory a stage's data makes: its block table, its characters, items and shots
// with their flow and command states, the commands its flows hold once their repeats are written
// out, its message windows, shown pictures and running effects (objects/stage_memory_charge.h), and
// the pictures the game holds decoded, one for each file (its database lists, layers and shown
// pictures). The original
// runtime was a 32-bit process of 2 GB; a stage it could hold stays far below the ledger's limit, a
// stage that asks for more (repeats of repeats over thousands of flows, summons without end) is
// refused here and nowhere else: at set-up the stage is refused as one that memory cannot hold, in
// play the object or the flows are not made and the report log says so once a stage.
//
// The commands of a flow are held once for every character that runs it (data/cmd_list.h, and the
// stage's written-out repeats, objects/shared_cmds.h): each character holds only its own states, so
// a stage's memory grows with its types and their repeats, not with its characters times their
// commands.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/shared_text.h"
#include "data/block_type.h"
#include "data/cmd_list.h"
#include "data/flow.h"
#include "objects/object_lists.h"

class cCharaBase;
class cItem;
class cShot;

// What the ledger may hold: far above the largest stage the original could hold (which keeps well
// under half of it), and low enough that a refused stage never took more than some 1.2 GB.
constexpr int64_t kStageMemoryLimit = int64_t{1} << 30;

// What the ledger holds, by what took it (the report log names the largest).
enum eStageMemoryAccount : int { kMemObjects, kMemCommands, kMemPictures, kMemBlocks, kMemShown, kMemAccounts };

struct cStageMemory {
  int64_t anHeld[kMemAccounts] = {};  // bytes charged since set-up (objects: since the last recount)
  int32_t nRecountFrame = -1;         // the frame of the last recount of the objects (INT32_MIN: none)
  int32_t nRefusals = 0;              // refusals since set-up
  bool bRefusalSaid = false;
  // The characters' addresses as the last recount met them (core/walk_ahead.h): a recount of a long
  // list fetches ahead what it reads of each character.
  std::vector<const char*> apRecountTrail;
};

// Whether `bytes` more fit the ledger, the objects held counted again first when they do not (at most
// once a frame); nothing is charged.
bool StageMemoryFits(int64_t bytes);
// Whether `bytes` more fit the ledger; true charges them to `account`. When they do not fit, the
// objects held are counted again first (objects that went since free their room), at most once a
// frame. A refusal counts (StageMemoryRefusals) and is reported once a stage, naming `what`.
bool TakeStageMemory(int64_t bytes, eStageMemoryAccount account, const char* what);
// Whether `bytes` more fit the ledger, as TakeStageMemory asks, nothing charged: the caller charges
// what it made once made (cStageMemoryCharge::Settle). A refusal counts and is reported the same way;
// `bytes` of 0 or less always fit.
bool AskStageMemory(int64_t bytes, const char* what);
// A refusal of something that needed more than the room left (`bytes`, or more when it was not
// measured to the end): counted and reported as TakeStageMemory reports one.
void RefuseStageMemory(int64_t bytes, const char* what);
// Bytes the ledger may still take.
int64_t StageMemoryRoom();
// Gives back bytes taken for something that went (shown windows and pictures).
void GiveStageMemory(int64_t bytes, eStageMemoryAccount account);
// Charges (bytes > 0) or gives back (bytes < 0) what a change already made took or freed, without
// asking: the caller asked StageMemoryFits for at most that much before making it.
void SettleStageMemory(int64_t bytes, eStageMemoryAccount account);
// Whether asking for `bytes` now (TakeStageMemory) would refuse them, saying nothing new and
// counting the objects held no more: a refusal was said already in this stage, and the objects were
// counted again in this frame. The pictures no record uses are let go first, as that asking would.
// The refusal is not counted: the caller refuses (RefuseStageMemory) when it does not ask.
bool StageMemorySurelyRefuses(int64_t bytes);
// Refusals since set-up: a caller compares the count before and after making something.
int32_t StageMemoryRefusals();
// Bytes held now, all accounts.
int64_t StageMemoryHeld();
// The ledger empty: the stage's set-up, before its objects are built (the written-out repeats go too).
// The pictures held stay charged: they outlive stages (media/graphics/shared_pictures.h). So do the
// message windows, shown pictures and effects still held: each gives its charge back when it goes
// (the stage's set-up lets go of its own before this).
void ResetStageMemory();
// Charges the held pictures of the game to the ledger's pictures account (the hooks of
// media/graphics/shared_pictures.h): a picture past the ledger is refused and reported, naming its file.
void InstallPictureMemory();
// What the report log says of a set-up that memory refused: the bytes held and what took most.
void ReportStageMemoryRefused();

// The bytes of what objects hold, as the allocator hands them out (objects/heap_bytes.h): the object's
// node in its list, its containers, and its entries in the stage's indexes.
// A command's text is held once by all its copies (a repeat's written-out commands share it): a list
// counts each text once, and a copy weighs what it holds beside its text.
int64_t CmdBytes(const cFlowCmd& cmd);
int64_t CmdBytesBesideText(const cFlowCmd& cmd);
int64_t CmdsBytes(const std::vector<cFlowCmd>& cmds);
// The texts of a list counted once each: Count gives a text's bytes the first time it is met, 0 after.
class cTextsCounted {
 public:
  int64_t Count(const cSharedText& text);

 private:
  std::unordered_set<const void*> m_Seen;
};
int64_t FlowsBytes(const std::vector<cFlow>& flows);
// A character: itself, its flow states with the command states made so far, its own (changed)
// command lists and the commands of the item it carries. Shared command lists are the commands
// account's.
int64_t CharaBytes(const cCharaBase& chara);
// The same of a character placed on the map (g_CharaList's), without asking which it is.
int64_t PlacedCharaBytes(const cChara& chara);
// At most what CharaBytes will say of a character built without its own flows once they are
// installed: all it holds but its flow states (at their room for its flows and key steps) and its
// own command lists.
int64_t CharaBytesBeforeFlows(const cCharaBase& chara);
int64_t ItemBytes(const cItem& item);
// A shot: its node, its group's entry and the link kept to it, its hit list and animations; a fresh
// shot (RoomForShot) holds the first three.
int64_t ShotBytes(const cShot& shot);
int64_t NewShotBytes();
// A made cell of the block table holding block: the cell and the lists it copies.
int64_t BlockCellBytes(const cBlockType& block);

// Characters set-up is making, not yet in the character list: while it lives they count as held when
// the objects are counted again.
class cCharasBeingMade {
 public:
  explicit cCharasBeingMade(const cCharaList& made);
  ~cCharasBeingMade();
  cCharasBeingMade(const cCharasBeingMade&) = delete;
  cCharasBeingMade& operator=(const cCharasBeingMade&) = delete;
};
