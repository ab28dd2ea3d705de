#pragma once
// What a stage's objects may take, and what one frame may do. The characters, items and shots a stage
// holds are bounded by its memory alone (objects/stage_memory.h): every placement inside the stage is
// made, or the stage is refused as one that memory cannot hold; in play a summon, shot or placement
// past the ledger makes nothing, and the report log says so once a stage. Blocks live in the block
// table, one per map cell.
//
// A frame of play is bounded in work: the objects it makes and the commands they bring (a
// character's flows are shared with its type; each of its commands gets a state of its own once its
// flow reaches it), the launches of its patterns, and what its commands and hit passes look
// through. Each bound is set above what the original runtime could do in a frame at its frame rate
// (a frame may take a second where a game makes a crowd at once), so that no game it played is cut,
// while a stage that asks for billions stops there. The stage's set-up is not a frame: its
// placements are bounded by memory alone.
#include <cstddef>
#include <cstdint>

class cShot;

class cCharaBase;
class cItem;

// Objects of all kinds one frame of play may make (or try to make): a whole summon pattern of 127 x
// 128 and more, each with its flows, far more than the original made in a frame at its frame rate. A
// shot or summon past it makes nothing in that frame.
constexpr int64_t kMaxObjectsMadePerFrame = 20000;
// Commands the characters made in one frame of play bring (each of their flows' commands, its repeats
// written out, looked at once as the flow is installed: the states of the commands are made only as
// the flows reach them), and the commands of the items a frame's shots hand the hero (each touch runs
// them), each object weighing 1 more: four million, three times six hundred minions patrolling with a
// repeat over two thousand commands, or five bosses' four hundred minions of three hundred commands
// seven times over, far more than the original made in a frame at its frame rate, and some
// milliseconds' work.
constexpr int64_t kMaxCmdsPerFrame = int64_t{1} << 22;
// Launches one frame may make: each shot, summon or block summon a pattern fires, whether it makes
// an object or not. A pattern fires up to 127 x 128 a command, and a flow can hold a hundred thousand
// such commands: past the bound the frame's patterns stop firing.
constexpr int64_t kMaxLaunchesPerFrame = int64_t{1} << 17;
// The same at the stage's set-up, which is not a frame: its placements' flows run once, all of them
// together, and 6,000 placed enemies each summoning or searching among all the others are within it.
constexpr int64_t kMaxLaunchesAtSetup = int64_t{1} << 22;

// Objects the commands of one frame may look through: a command that counts, searches or erases
// among all characters or shots looks through thousands, and a frame can run hundreds of thousands
// of commands. Past the bound such a command does nothing (the first refusal in a stage is reported).
constexpr int64_t kMaxObjectsWalkedPerFrame = int64_t{1} << 23;
constexpr int64_t kMaxObjectsWalkedAtSetup = int64_t{1} << 28;
// Map cells one frame may look through: a block summon counts the map's active blocks, every cell
// of it, before it summons (and after, when it stores the count). A map holds up to millions of
// cells; past the bound a block summon does nothing.
constexpr int64_t kMaxCellsWalkedPerFrame = int64_t{1} << 23;
constexpr int64_t kMaxCellsWalkedAtSetup = int64_t{1} << 28;

// Work the hit passes of one frame may do: each object near another that they look at (a shot and
// a character, two bodies, two shots), each hit (as eight: its triggers, damage and hit list), each
// character they look at again after a hit that may have changed others (only what the hit may
// have changed), and each 64-dot cell they file a box under or look through for the objects near
// one (a box a few thousand dots wide covers thousands). Thousands of piercing shots through
// thousands of characters, or thousands of bodies meeting with a flow each, are billions of such
// steps a frame; past the bound the frame's hit passes stop, and the hits not yet looked at are not
// resolved in it (the first stop in a stage is reported). A game shows far fewer at once.
constexpr int64_t kMaxHitWorkPerFrame = int64_t{1} << 22;
// Map cells one frame's shots may be tested against: a shot wider than a cell tests every cell under
// it, and a shot blown up to a box over the whole map tests millions. Past the bound a wide shot is
// not tested against the blocks in that frame (the first time in a stage is reported). A shot
// of ordinary size tests at most four cells.
constexpr int64_t kMaxShotCellsPerFrame = int64_t{1} << 23;

// Whether one more object of the kind may be made now: room in the stage's memory for one (a shot's
// is taken here) and, in play, in the frame's work. A true answer counts it as made in this frame.
bool RoomForChara();
bool RoomForItem();
bool RoomForShot();
// A shot made after RoomForShot, in its lists: what it holds beyond a fresh shot (the animations it
// copied) is charged as it is, without asking (the game's shot animations bound it).
void KeepMadeShot(const cShot& shot);
// Whether this frame of play may make one more object that the stage does not keep (the item a
// shot hands the hero, made for each shot's touch and gone at once); the commands it runs count with
// CountFrameCmds.
bool RoomForPassingItem();
// Counts commands brought or run in this frame of play against kMaxCmdsPerFrame: an object made
// while the frame is short of it may pass it by its own.
void CountFrameCmds(int64_t cmds);
// A character or item just made (since the ledger counted `refusalsBefore` refusals): its memory
// taken from the stage's ledger. False when the ledger refused it, or its commands (their repeats
// written out) while it was made: the object is not to be kept.
bool KeepMadeChara(const cCharaBase& chara, int32_t refusalsBefore);
bool KeepMadeItem(const cItem& item, int32_t refusalsBefore);
// Counts one launch of this frame; false past the frame's bound (the launch does nothing).
bool CountLaunch();
// Whether this frame may launch more: a pattern stops firing when it may not.
bool LaunchesLeft();
// Whether a command may look through `objects` more objects in this frame; true counts them.
bool RoomToWalkObjects(int64_t objects);
// Counts characters looked through that were not asked room for (an index's search, whose work is
// known only after it): past the bound, the next command that looks through objects does nothing.
void CountObjectsWalked(int64_t objects);
// Whether a command may look through `cells` more map cells in this frame; true counts them.
bool RoomToWalkCells(int64_t cells);

// The hit work this frame may still do (kMaxHitWorkPerFrame less what its passes did), and the
// work a pass did, counted when it ends; `stopped` when the pass ran out (reported once a stage).
int64_t HitWorkLeft();
// Whether this frame's shots may be tested against `cells` more map cells; true counts them.
bool RoomForShotCells(int64_t cells);
void CountHitWork(int64_t work, bool stopped);

// What one frame of play has made so far (lives in cStageState).
struct cMadeInFrame {
  int32_t nFrame = -1;  // the frame the counts are for
  int64_t nObjects = 0;
  int64_t nCmds = 0;  // commands the objects made brought, and the passing items ran
  int64_t nLaunches = 0;
  int64_t nWalked = 0;
  int64_t nCellsWalked = 0;
  int64_t nHitWork = 0;    // what the hit passes looked at and took anew
  int64_t nShotCells = 0;  // map cells shots were tested against
  int32_t bRefusalSaid = 0;
  int32_t bLaunchRefusalSaid = 0;
  int32_t bWalkRefusalSaid = 0;
  int32_t bHitStopSaid = 0;
  int32_t bShotCellsSaid = 0;
};
