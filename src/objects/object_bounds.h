#pragma once
// How many characters, items and shots a stage holds at once. A game's flows can summon or fire
// thousands of objects a frame and keep them for good; past these bounds, far above what any game
// shows at once, a new object is not made (the summon or shot does nothing), so that memory and the
// time of a frame stay bounded. Blocks need no bound of their own: they live in the block table,
// one per map cell. The first refusal of each kind in a stage is reported.
//
// Objects made in one frame of play are bounded too, in number and in the commands they copy: a
// summon whose objects vanish at once (outside the stage, inside a wall) never reaches the bounds on
// objects held, yet each costs a copy of its type and its flows, repeats written out, and a flow can
// ask for hundreds of thousands a frame. Set-up's own placements are bounded by the map and by the
// stage's commands.
#include <cstddef>
#include <cstdint>

constexpr size_t kMaxStageCharas = 5000;  // besides the hero
constexpr size_t kMaxStageItems = 10000;
constexpr size_t kMaxStageShots = 10000;  // sword swings included
// Objects of all kinds one frame of play may make (or try to make), and the commands those copy (their
// flows and item commands, repeats written out), each object weighing 1 more: 2^17 commands copied
// with their run states take about as long as 20,000 objects made without flows. An object is made
// while the frame has copied less than the bound: its own copies may pass it, by no more than the
// stage's bound on commands held lets one object hold.
constexpr int64_t kMaxObjectsMadePerFrame = 20000;
constexpr int64_t kMaxCmdsMadePerFrame = int64_t{1} << 17;
// Launches one frame may make: each shot, summon or block summon a pattern fires, whether it makes
// an object or not. A pattern fires up to 127 x 128 a command, and a flow can hold a hundred thousand
// such commands: past the bound the frame's patterns stop firing.
constexpr int64_t kMaxLaunchesPerFrame = int64_t{1} << 17;

// Objects the commands of one frame may look through: a command that counts, searches or erases
// among all characters or shots looks through thousands, and a frame can run hundreds of thousands
// of commands. Past the bound such a command does nothing (the first refusal in a stage is reported).
constexpr int64_t kMaxObjectsWalkedPerFrame = int64_t{1} << 23;
// Map cells one frame may look through: a block summon counts the map's active blocks, every cell
// of it, before it summons (and after, when it stores the count). A map holds up to millions of
// cells; past the bound a block summon does nothing.
constexpr int64_t kMaxCellsWalkedPerFrame = int64_t{1} << 23;

// Work the hit passes of one frame may do: each object near another that they look at (a shot and
// a character, two bodies, two shots), each object they take anew after a hit that may have
// changed others, and each 64-dot cell they file a box under or look through for the objects near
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

// Whether one more object of the kind may be made now; a true answer counts it as made in this
// frame. A false one is reported once a stage for each bound (the stage's set-up clears
// cStageState::m_abObjectBoundSaid and m_MadeInFrame).
bool RoomForChara();
bool RoomForItem();
bool RoomForShot();
// Whether this frame of play may make one more object that the stage does not keep (the item a
// shot hands the hero, made for each shot's touch and gone at once): counted as made, like the
// objects above, its commands by CountCmdsCopied.
bool RoomForPassingItem();
// Counts commands copied into an object in this frame of play (its flows installed, repeats written
// out, or its item commands), against the frame's bound; set-up's copies are not counted.
void CountCmdsCopied(int64_t cmds);
// Room for `wanted` more commands written out by repeats in this frame of play (each by its weight):
// what is granted, at most `wanted`, is counted. An object that vanishes at once frees its room in
// the stage, not the time its repeats took, so a frame's repeats written out stop at
// kMaxCmdsMadePerFrame; set-up's are bounded by the stage alone.
int64_t TakeRepeatRoomInFrame(int64_t wanted);
// Counts one launch of this frame; false past the frame's bound (the launch does nothing).
bool CountLaunch();
// Whether this frame may launch more: a pattern stops firing when it may not.
bool LaunchesLeft();
// Whether a command may look through `objects` more objects in this frame; true counts them.
bool RoomToWalkObjects(int64_t objects);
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
  int64_t nCmds = 0;
  int64_t nLaunches = 0;
  int64_t nWalked = 0;
  int64_t nCellsWalked = 0;
  int64_t nRepeatCmds = 0;  // commands written out by repeats
  int64_t nHitWork = 0;     // what the hit passes looked at and took anew
  int64_t nShotCells = 0;   // map cells shots were tested against
  int32_t bRefusalSaid = 0;
  int32_t bLaunchRefusalSaid = 0;
  int32_t bWalkRefusalSaid = 0;
  int32_t bHitStopSaid = 0;
  int32_t bShotCellsSaid = 0;
};
