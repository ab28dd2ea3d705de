#pragma once
// Versioned records: the base of every game and player file.
//
// A record declares its numeric fields and strings in file order for a given file version
// (DeclareFields); one generic reader and writer move them. On disk a record body is:
//   int32 N, then each numeric field's count x size raw bytes (little-endian), in declaration order;
//   int32 M, then each string as int32 L (text length + 1) and, when L != 1, L bytes (text + NUL).
// A data file is a u32 version header followed by the top record's stream. Old files are read with
// the table of their own version, then the record re-declares for the current version and upgrades.
//
// Descriptors hold offsets from the record itself, so a copied record always describes its own
// members (a copy never points into its source).
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/data_memory.h"
#include "core/shared_text.h"

class FileReader;

constexpr uint32_t kDataVersion = 986;

// The file-version state of a run: this library's part of the per-run state. The game-data context
// (data/game_data.h) resets it with the rest of the run's data; the g_ names are references into it.
struct cFileVersions {
  // The system's data version (986), set by start-up before any file is touched.
  uint32_t m_nDataVersion = kDataVersion;
  // Version header of the file opened last for reading; class upgrades test it.
  uint32_t m_nFileVersion = 0;
  // 1 when the last read open refused a file newer than the data version.
  int m_bFileTooNew = 0;
  // Every string loaded loses its CR bytes while set (always at run time).
  int m_bStripCR = 1;

  void Reset() { *this = cFileVersions{}; }
};
extern cFileVersions g_FileVersions;
inline uint32_t& g_nDataVersion = g_FileVersions.m_nDataVersion;
inline uint32_t& g_nFileVersion = g_FileVersions.m_nFileVersion;
inline int& g_bFileTooNew = g_FileVersions.m_bFileTooNew;
inline int& g_bStripCR = g_FileVersions.m_bStripCR;

// Why a data file was refused, for tools that name the cause beside the game's message.
enum class eReadFault {
  None,
  Missing,          // no such file (error: the system's errno)
  Unreadable,       // a folder, a device, or a file the system would not read (error: errno)
  TooLarge,         // larger than kMaxDataFileBytes
  NoHeader,         // too short for the version header
  TooNew,           // value: the file's version, newer than g_nDataVersion
  CutShort,         // value: the bytes a read needed at offset
  CountPastEnd,     // value: a count whose elements cannot fit in the rest of the file
  LengthPastEnd,    // value: a text length running past the end of the file
  TooManyElements,  // the elements described would take more memory than the file may cost
  BadValue,         // value: a number the format does not allow there (a count beyond a table, ...)
  BeyondLimit,      // value: a number the format allows but no game file can hold (a map side, ...)
  OverDataMemory,   // value: the ledger's limit, which what the file describes would pass
  Stopped,          // the run was closing: the load gave up between its chunks
};
struct cReadFault {
  eReadFault kind = eReadFault::None;
  size_t offset = 0;    // where the refused read or value starts
  int64_t value = 0;    // see eReadFault
  size_t fileSize = 0;  // bytes in the file
  int error = 0;        // errno of Missing and Unreadable
};
// The first fault of the data file read last on this thread (None when it loaded). Set by
// OpenDataFileR and by every failing read of a cDataFile.
cReadFault LastReadFault();

// Bounds-checked reader over a whole file in memory, or over a file on disk read through a window
// (FromReader), or writer into memory that replaces the target file atomically when it is closed.
// After the first short read the file is failed: later reads fail too and fill nothing.
class cDataFile {
 public:
  static std::unique_ptr<cDataFile> FromBytes(std::vector<uint8_t> bytes, std::string name = "");
  // Reads the file on disk a window at a time (kDataWindowBytes, or one read's bytes when more):
  // the bytes read past are not kept, and a file that watches for a stop looks for it each time the
  // window moves on.
  static std::unique_ptr<cDataFile> FromReader(std::shared_ptr<FileReader> reader, std::string name = "");
  static std::unique_ptr<cDataFile> ForWriting(std::string path);
  ~cDataFile();

  bool IsWriter() const { return m_bWriter; }
  const std::string& Path() const { return m_strPath; }
  bool Failed() const { return m_bFailed; }
  // Fails the file; the first fault is kept (and made this thread's LastReadFault) with its offset,
  // by default the current position.
  void Fail(eReadFault why = eReadFault::BadValue, int64_t value = 0, size_t offset = SIZE_MAX);
  const cReadFault& Fault() const { return m_fault; }
  // Set on a record's own snapshot read back after a broken load: there a count of 0 means an
  // empty list, so that readers which keep a list on a 0 count in files put an empty one back.
  bool ExactCounts() const { return m_bExactCounts; }
  void SetExactCounts(bool on) { m_bExactCounts = on; }

  // A writer's position is the end of what it wrote, and its size the bytes written.
  size_t Position() const { return m_nPos; }
  size_t Size() const { return m_bWriter ? m_nPos : m_nSize; }
  size_t Remaining() const { return m_bWriter ? 0 : m_nSize - m_nPos; }
  // The file on disk a windowed reader reads (null for the others): what reads on past the load (a
  // replay's input, read as it plays) holds it.
  const std::shared_ptr<FileReader>& Reader() const { return m_pReader; }
  // Moves past n bytes without reading them; false (and the file failed) when fewer are left.
  bool Skip(size_t n);

  bool Read(void* dst, size_t n) {
    // Most reads are of a few bytes the window (or the file in memory) already holds: copied here,
    // without a call. A writer's bytes are never read.
    const size_t at = m_nPos - m_nWindowStart;
    if (!m_bFailed && !m_bWriter && m_nPos >= m_nWindowStart && at <= m_aBytes.size() && n <= m_aBytes.size() - at) {
      if (n) std::memcpy(dst, m_aBytes.data() + at, n);
      m_nPos += n;
      return true;
    }
    return ReadOutsideWindow(dst, n);
  }
  // The next n bytes, skipped over: where they lie in the file for a file in memory (valid while the
  // file lives), in the window for a windowed reader (valid until the next read). Null (and the file
  // failed) when fewer are left.
  const char* Take(size_t n);
  // The next n bytes where the window (or the file in memory) holds them already, valid until the next
  // read; null otherwise. Never moves, reads or fails the file.
  const uint8_t* Held(size_t n) const {
    const size_t at = m_nPos - m_nWindowStart;
    if (m_bFailed || m_bWriter || m_nPos < m_nWindowStart || at > m_aBytes.size() || n > m_aBytes.size() - at)
      return nullptr;
    return m_aBytes.data() + at;
  }
  // Copies the next n bytes without moving past them; false (and nothing else happens) when fewer
  // are left or the file is failed.
  bool Peek(void* dst, size_t n);
  bool ReadInt32(int32_t& v) { return Read(&v, 4); }
  bool ReadUInt32(uint32_t& v) { return Read(&v, 4); }
  // Reads an int32 count and checks that count elements of at least minElementBytes each can still
  // be in the file; fails the file otherwise. A negative count is returned as is.
  bool ReadCount(int32_t& count, size_t minElementBytes);
  // Counts memory that loading makes for the file's elements. A hostile file can describe many
  // elements in a few bytes each (empty bodies that load as defaults); the load fails once the
  // elements would take more than a fixed multiple of the file's own size.
  bool ChargeMemory(size_t bytes);
  // Charges what this file's elements make to an account of the game's data ledger
  // (core/data_memory.h) as well, from now on: a load past the ledger's room fails as too many
  // elements. kDataMemNone stops it.
  void ChargeTo(eDataMemoryAccount account) { m_eAccount = account; }
  // Charges bytes to the file's ledger account alone (nothing without one); false (and the file
  // failed) when they do not fit.
  bool ChargeAccount(size_t bytes);
  // From now on the file's long loops look, between chunks, whether the run is closing
  // (StopAsked), and give back the memory of the bytes read past: the file is read once, front to
  // back, and what was read is not read again.
  void WatchForStop() { m_bWatchForStop = true; }
  // Between chunks of a long loop: for a file that watches for a stop, gives back the bytes read
  // past and returns false (the file failed) when the run is closing. true otherwise.
  bool Checkpoint();
  // For a file that watches for a stop: whether the run is closing (RunClosing, core/thread.h). true
  // fails the file.
  bool StopAsked();

  void Write(const void* src, size_t n);
  void WriteInt32(int32_t v) { Write(&v, 4); }
  void WriteUInt32(uint32_t v) { Write(&v, 4); }

  // The file's bytes; a writer's are those written so far. Not for a windowed reader (it holds only
  // its window).
  const std::vector<uint8_t>& Bytes();
  // Writer only: replaces the target file with the bytes written (temporary file and rename).
  bool Commit();
  // Writer only: the committed file is read-only (its permissions set before it takes its name).
  void CommitReadOnly() { m_bReadOnly = true; }

 private:
  cDataFile() = default;
  // The bytes [m_nPos, m_nPos + n) where they lie in m_aBytes: a windowed reader moves its window on
  // first. Null when the file cannot give them (the caller fails it).
  const uint8_t* At(size_t n);
  // Read, for bytes the window does not hold (or a failed file, or a writer).
  bool ReadOutsideWindow(void* dst, size_t n);
  // A writer's room: the bytes written (m_nPos of them), then room for more, cut off by Bytes. A
  // windowed reader's window: the file's bytes from m_nWindowStart.
  std::vector<uint8_t> m_aBytes;
  size_t m_nPos = 0;
  size_t m_nSize = 0;  // a reader's file size
  size_t m_nWindowStart = 0;
  std::shared_ptr<FileReader> m_pReader;
  bool m_bWriter = false;
  bool m_bFailed = false;
  bool m_bExactCounts = false;
  bool m_bReadOnly = false;
  cReadFault m_fault;
  size_t m_nCharged = 0;
  eDataMemoryAccount m_eAccount = kDataMemNone;
  bool m_bWatchForStop = false;
  size_t m_nReleased = 0;  // bytes from the start whose pages went back (Checkpoint)
  std::string m_strPath;
};

// Opens a data file for reading and reads its version into g_nFileVersion. Refuses (null) a missing
// file and one newer than g_nDataVersion (then g_bFileTooNew is 1). A null or empty path reads "err".
std::unique_ptr<cDataFile> OpenDataFileR(const char* path);
// The same, read from disk through a window (cDataFile::FromReader): for files of many megabytes
// read once front to back (the database, replays), which then never take their size in memory.
std::unique_ptr<cDataFile> OpenDataFileWindowedR(const char* path);
// The bytes a windowed reader holds at once (more only for one read of more).
constexpr size_t kDataWindowBytes = size_t{4} << 20;
// The same over the bytes of a whole file already in memory (a replay handed over, a fuzz input):
// the header is read and checked as from disk; name stands for the path in messages.
std::unique_ptr<cDataFile> OpenDataBytesR(std::vector<uint8_t> bytes, std::string name = "");
// Whether a header's version is one a later program could have written: above g_nDataVersion by
// less than g_nDataVersion itself (the numbers grew by some hundreds over the whole life of the
// format). A header beyond that (all bits set, text, a high bit flipped) is no version but damage.
bool IsLaterDataVersion(uint32_t version);
// Whether the file at path is a data file of a later version (IsLaterDataVersion): a file this
// program cannot read, which a later program may still want whole. Reads only the header and
// changes none of the file-version state.
bool IsNewerDataFile(const std::string& path);
// Opens a data file for writing with the header g_nDataVersion; null while g_bQuit is set.
std::unique_ptr<cDataFile> OpenDataFileW(const char* path);
// Closes the file; a writer is committed to disk here. false when the commit failed.
bool CloseDataFile(std::unique_ptr<cDataFile>& file);
// Largest data file the readers accept. Real game and player files are a few megabytes, but a stage
// of thousands of placed characters holds a copy of its flows for each placement (6,000 enemies of
// 100 commands make 50-150 MB), and a replay holds its stage; the game's own runtime, a 2 GB process
// that held a stage twice over once read, could not have held one of more.
constexpr size_t kMaxDataFileBytes = 256u << 20;
// Memory the elements of one file may take: this many times the file's size, plus a fixed allowance,
// and never more than the ceiling (a file of many tiny elements past it is refused as too many).
constexpr size_t kElementMemoryFactor = 16;
constexpr size_t kElementMemoryAllowance = 64u << 20;
constexpr size_t kElementMemoryCeiling = size_t{1} << 30;

struct cFieldDesc {
  std::ptrdiff_t offset;  // from the record
  int32_t count;
  int8_t size;  // 1, 2, 4 or 8
  const char* name;
};

struct cStringDesc {
  std::ptrdiff_t offset;
  const char* name;
  bool shared = false;  // a cSharedText, not a std::string
};

// A record's field tables for one file version, made by its DeclareFields.
struct cFieldTables {
  std::vector<cFieldDesc> fields;
  std::vector<cStringDesc> strings;
  // For each field, how many fields from it on lie back to back in the record (at least 1): a run is
  // read, written and cleared as one block of bytes, not field by field.
  std::vector<uint32_t> runs;
};

// The tables are made when a body is read, written, reset or copied, and dropped afterwards: a
// record keeps no table of its own, so large lists of records cost only their members, and a copied
// record can never describe its source.
class cRecord {
 public:
  cRecord() = default;
  cRecord(const cRecord&) {}
  cRecord& operator=(const cRecord&) { return *this; }
  virtual ~cRecord() = default;

  // Called on the source of a copy; nothing to do in any class so far.
  virtual void PrepareCopy(uint32_t version) {}
  // Declares the fields and strings of the given file version, in file order. Every override starts
  // with ClearFieldTables(). Outside DescribeFields the declarations are not kept (a constructor has
  // no need to call it). What it declares depends on the class and the version alone: the readers
  // and writers keep the tables of each class and version once made (Tables).
  virtual void DeclareFields(uint32_t version) { ClearFieldTables(); }
  // Reads the record body (and, in classes, what follows it). false when the file is short or broken.
  virtual bool Load(cDataFile& file);
  virtual bool Save(cDataFile& file);

  bool LoadStrings(cDataFile& file);
  bool SaveStrings(cDataFile& file);

  // DeclareFields(986), then every numeric field zeroed and every string emptied.
  void ResetFields();
  // Copies every declared field and string from a record of the same class.
  void CopyFields(const cRecord& source);
  // The base part of a record copy: re-declares and moves the tables onto this record.
  void AssignRecord(const cRecord& source);
  void StripCR();

  // Whole-file load: header, Load. On any failure returns 0 and leaves the record as it was.
  int LoadFile(const char* path);
  int LoadFile(const std::string& path) { return LoadFile(path.c_str()); }
  // Whole-file save, replacing the file atomically; 0 while g_bQuit is set or when writing fails.
  int SaveFile(const char* path);
  int SaveFile(const std::string& path) { return SaveFile(path.c_str()); }
  // Load from bytes that begin with the version header (tests, replays, fuzzing).
  int LoadFromBytes(const std::vector<uint8_t>& bytes);
  // The same for a caller that holds what SaveToBytes gives for the record as it stands (`saved`, as
  // for every record made afresh of its class): a broken file puts that back, so the record is not
  // written first to keep it. Loading many files into fresh records saves a write of each.
  int LoadFromBytes(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& saved);
  // Load from a file opened for reading (OpenDataFileR, OpenDataBytesR), positioned after its
  // header; as LoadFile, a broken file leaves the record as it was.
  int LoadFromFile(cDataFile& file) { return LoadOrRestore(file); }
  // The bytes SaveFile would write.
  std::vector<uint8_t> SaveToBytes();

  // The tables of a file version (the current one by default), for the readers and for tools that
  // print records.
  cFieldTables DescribeFields(uint32_t version) const;
  // The same, made once per class and version on each thread and kept: a file of many records
  // declares each class's fields once, not once per record.
  const cFieldTables& Tables(uint32_t version) const;
  std::vector<cFieldDesc> FieldTable() const { return DescribeFields(g_nDataVersion).fields; }
  std::vector<cStringDesc> StringTable() const { return DescribeFields(g_nDataVersion).strings; }
  void* FieldAddress(const cFieldDesc& d) { return reinterpret_cast<char*>(this) + d.offset; }
  const void* FieldAddress(const cFieldDesc& d) const { return reinterpret_cast<const char*>(this) + d.offset; }
  // A declared string's text, whichever kind holds it.
  const std::string& StringAt(const cStringDesc& d) const {
    if (d.shared) return SharedTextAt(d).Str();
    return *reinterpret_cast<const std::string*>(reinterpret_cast<const char*>(this) + d.offset);
  }
  // Sets a declared string's text.
  void SetStringAt(const cStringDesc& d, std::string text);

 protected:
  void ClearFieldTables();
  void DeclareInt(int32_t* p, int32_t count = 1, const char* name = nullptr) { AddField(p, count, 4, name); }
  void DeclareInt(uint32_t* p, int32_t count = 1, const char* name = nullptr) { AddField(p, count, 4, name); }
  void DeclareShort(int16_t* p, int32_t count = 1, const char* name = nullptr) { AddField(p, count, 2, name); }
  void DeclareShort(uint16_t* p, int32_t count = 1, const char* name = nullptr) { AddField(p, count, 2, name); }
  void DeclareByte(int8_t* p, int32_t count = 1, const char* name = nullptr) { AddField(p, count, 1, name); }
  void DeclareByte(uint8_t* p, int32_t count = 1, const char* name = nullptr) { AddField(p, count, 1, name); }
  void DeclareDouble(double* p, int32_t count = 1, const char* name = nullptr) { AddField(p, count, 8, name); }
  void DeclareString(std::string* p, int32_t count = 1, const char* name = nullptr);
  void DeclareSharedText(cSharedText* p, const char* name = nullptr);

  // Declares a member by its own type and extent: QC4_DECLARE(m_anValues) for int32_t m_anValues[4]
  // is one descriptor of four 4-byte elements named "m_anValues".
  template <class T>
  void DeclareMember(T& member, const char* name) {
    using E = std::remove_all_extents_t<T>;
    if constexpr (std::is_same_v<E, std::string>) {
      DeclareString(reinterpret_cast<std::string*>(&member), 1, name);
    } else if constexpr (std::is_same_v<T, cSharedText>) {
      DeclareSharedText(&member, name);
    } else {
      static_assert(std::is_arithmetic_v<E> && (sizeof(E) == 1 || sizeof(E) == 2 || sizeof(E) == 4 || sizeof(E) == 8),
                    "record fields are 1, 2, 4 or 8-byte numbers");
      AddField(&member, static_cast<int32_t>(sizeof(T) / sizeof(E)), static_cast<int8_t>(sizeof(E)), name);
    }
  }

 private:
  std::string& PlainStringAt(const cStringDesc& d) {
    return *reinterpret_cast<std::string*>(reinterpret_cast<char*>(this) + d.offset);
  }
  cSharedText& SharedTextAt(const cStringDesc& d) {
    return *reinterpret_cast<cSharedText*>(reinterpret_cast<char*>(this) + d.offset);
  }
  const cSharedText& SharedTextAt(const cStringDesc& d) const {
    return *reinterpret_cast<const cSharedText*>(reinterpret_cast<const char*>(this) + d.offset);
  }
  // Takes the CR bytes out of a declared string, and cuts it as the writer does (SaveCountedText).
  void StripCRAt(const cStringDesc& d);
  void SaveStringAt(cDataFile& file, const cStringDesc& d);

  // Load from a file positioned after its header; a broken file puts the previous contents back
  // (from saved, the record's SaveToBytes form, or else from its body written here first).
  int LoadOrRestore(cDataFile& file, const std::vector<uint8_t>* saved = nullptr);
  void AddField(void* p, int32_t count, int8_t size, const char* name);
  bool LoadStringsWith(const cFieldTables& tables, cDataFile& file);
  // The tables DescribeFields is filling for this record, null at every other time. The record holds
  // no pointer of its own for them (a list of millions of records would carry millions): the one
  // being described is known to its thread.
  cFieldTables* Declaring() const;
};

#define QC4_DECLARE(member) DeclareMember(member, #member)

// Plain records: structs of numeric fields alone, with no virtual table and no string, whose class
// gives its field tables once (static PlainTables(version)) instead of each record describing itself.
// Their body in a file is a record body as above whose string count is 0; a list of millions of them
// (an animation's frames) holds their values and nothing besides.
template <class T>
concept PlainRecord = std::is_trivially_copyable_v<T> && requires(uint32_t version) {
  { T::PlainTables(version) } -> std::same_as<const cFieldTables&>;
};

// The tables of a plain record, its fields given in file order (PlainField).
cFieldTables PlainFieldTables(std::vector<cFieldDesc> fields);
// A plain record's field by its member: PlainField(&cAnimeFrame::m_nPattern, "m_nPattern").
template <class T, class M>
cFieldDesc PlainField(M T::*member, const char* name) {
  using E = std::remove_all_extents_t<M>;
  static_assert(std::is_arithmetic_v<E> && (sizeof(E) == 1 || sizeof(E) == 2 || sizeof(E) == 4 || sizeof(E) == 8),
                "record fields are 1, 2, 4 or 8-byte numbers");
  const T record{};
  const auto offset = reinterpret_cast<const char*>(&(record.*member)) - reinterpret_cast<const char*>(&record);
  return cFieldDesc{offset, static_cast<int32_t>(sizeof(M) / sizeof(E)), static_cast<int8_t>(sizeof(E)), name};
}
// The numeric part of a record body (int32 N, then the first N fields of the tables) read into or
// written from the record at `record`; what cRecord::Load and Save read and write before the strings.
bool LoadFieldsAt(cDataFile& file, const cFieldTables& tables, void* record);
void SaveFieldsAt(cDataFile& file, const cFieldTables& tables, const void* record);
// A plain record's whole body: its fields, then a string count that must be 0.
bool LoadPlainRecordAt(cDataFile& file, const cFieldTables& tables, void* record);
void SavePlainRecordAt(cDataFile& file, const cFieldTables& tables, const void* record);
// The same for a body the file holds whole in its window and that is well formed, read in one go: a
// list of millions of plain records takes its time in these. false, with nothing read, for any other
// body, which LoadPlainRecordAt then reads (and names the fault of).
bool TakeHeldPlainRecord(cDataFile& file, const cFieldTables& tables, void* record);
// Asks the system for 2 MB pages for a list's room of many MB before it is first written: its records
// are then made with a page fault per 2 MB, not per 4 kB. Only a hint.
void PreferLargeListPages(void* data, size_t bytes);

// Reads the int32 count of a counted list whose elements take at least minElementBytes each in the
// file and elementBytes each in memory. The count must fit in the rest of the file and its elements
// in the file's memory allowance (ChargeMemory), with the heap's own bytes of the list's block;
// otherwise the file fails. A count of 0 or less charges nothing.
bool ReadListCount(cDataFile& file, int32_t& count, size_t minElementBytes, size_t elementBytes);

// What the heap adds to every block it gives (its header and rounding, on the average): charged
// with each list, so that a file of many small lists is charged what they take.
constexpr size_t kHeapBlockBytes = 16;

// How often the loaders of long lists look whether the run is closing: every this + 1 elements.
constexpr size_t kStopCheckMask = 4095;
// The bytes of a list of plain values read between two checkpoints.
constexpr size_t kValueChunkBytes = size_t{4} << 20;

// Counted list of records: int32 count, then each element's stream; derivedBytes is what the game
// makes of each element besides it (charged with it). Reading empties the list and
// fills it with count new elements (made as their class constructs them) before any of them loads,
// so that an element may refer to a later one of the same list while it loads (type records take
// inherited settings from another entry of their palette list); then each element loads in turn. A
// count <= 0 leaves the list empty. false when the count cannot fit in the rest of the file or in
// its memory allowance, or an element fails.
template <class T>
bool LoadRecordList(cDataFile& file, std::vector<T>& list, size_t derivedBytes = 0) {
  int32_t n = 0;
  // Every record stream holds at least its two int32 counts.
  if (!ReadListCount(file, n, 8, sizeof(T) + derivedBytes)) return false;
  list.clear();
  if (n <= 0) {
    std::vector<T>().swap(list);  // an emptied list keeps no room of its defaults
    return true;
  }
  // Made a few thousand at a time, each batch a checkpoint: a list of millions takes seconds to make.
  list.reserve(static_cast<size_t>(n));
  const size_t count = static_cast<size_t>(n);
  if constexpr (std::is_copy_constructible_v<T>) {
    // Copies of one record made afresh: its defaults are worked out once, not once per element.
    const T prototype;
    while (list.size() < count) {
      if (!list.empty() && !file.Checkpoint()) return false;
      list.insert(list.end(), std::min(count - list.size(), kStopCheckMask + 1), prototype);
    }
  } else {
    while (list.size() < count) {
      if (!list.empty() && !file.Checkpoint()) return false;
      list.resize(list.size() + std::min(count - list.size(), kStopCheckMask + 1));
    }
  }
  size_t loaded = 0;
  for (T& e : list) {
    // Every few thousand elements, a run that is closing stops the load.
    if ((++loaded & kStopCheckMask) == 0 && !file.Checkpoint()) return false;
    if (!e.Load(file)) return false;
  }
  return true;
}

template <class T>
bool SaveRecordList(cDataFile& file, std::vector<T>& list) {
  file.WriteInt32(static_cast<int32_t>(list.size()));
  for (auto& e : list)
    if (!e.Save(file)) return false;
  return true;
}

// A counted list of plain records, read as above (an element cannot refer to another), each element
// made as it is reached; a list of many MB is made in large pages.
template <PlainRecord T>
bool LoadRecordList(cDataFile& file, std::vector<T>& list, size_t derivedBytes = 0) {
  int32_t n = 0;
  if (!ReadListCount(file, n, 8, sizeof(T) + derivedBytes)) return false;
  list.clear();
  if (n <= 0) {
    std::vector<T>().swap(list);
    return true;
  }
  const size_t count = static_cast<size_t>(n);
  if (list.capacity() < count) {
    std::vector<T> room;
    room.reserve(count);
    PreferLargeListPages(room.data(), count * sizeof(T));
    list.swap(room);
  }
  const cFieldTables& tables = T::PlainTables(g_nFileVersion);
  const T prototype{};
  for (size_t i = 0; i < count; ++i) {
    if (((i + 1) & kStopCheckMask) == 0 && !file.Checkpoint()) return false;
    list.push_back(prototype);
    if (!TakeHeldPlainRecord(file, tables, &list.back()) && !LoadPlainRecordAt(file, tables, &list.back()))
      return false;
  }
  return true;
}

template <PlainRecord T>
bool SaveRecordList(cDataFile& file, std::vector<T>& list) {
  const cFieldTables& tables = T::PlainTables(g_nDataVersion);
  file.WriteInt32(static_cast<int32_t>(list.size()));
  for (const T& e : list) SavePlainRecordAt(file, tables, &e);
  return true;
}

// Counted byte array: int32 count, then the bytes. A count <= 0 leaves the array unchanged (empties it
// when the file has exact counts).
bool LoadByteArray(cDataFile& file, std::vector<uint8_t>& bytes);
void SaveByteArray(cDataFile& file, const std::vector<uint8_t>& bytes);

// Counted list of plain values of one size (int32 count, then count x sizeof(T) bytes). A count
// <= 0 leaves the list unchanged (empties it when the file has exact counts).
template <class T>
bool LoadValueList(cDataFile& file, std::vector<T>& list) {
  static_assert(std::is_trivially_copyable_v<T>);
  int32_t n = 0;
  if (!file.ReadCount(n, sizeof(T))) return false;
  if (n <= 0) {
    if (file.ExactCounts()) list.clear();
    return true;
  }
  if (!file.ChargeAccount(static_cast<size_t>(n) * sizeof(T))) return false;
  std::vector<T> values(static_cast<size_t>(n));
  // In chunks of a few MB, each a checkpoint (a replay's input of hours of play is long).
  const size_t chunk = kValueChunkBytes / sizeof(T);
  for (size_t at = 0; at < values.size(); at += chunk) {
    if (at > 0 && !file.Checkpoint()) return false;
    if (!file.Read(values.data() + at, std::min(chunk, values.size() - at) * sizeof(T))) return false;
  }
  list = std::move(values);
  return true;
}

template <class T>
void SaveValueList(cDataFile& file, const std::vector<T>& list) {
  file.WriteInt32(static_cast<int32_t>(list.size()));
  if (!list.empty()) file.Write(list.data(), list.size() * sizeof(T));
}

// A text stored as int32 length including the NUL, then the bytes (1 alone for an empty text).
bool LoadCountedText(cDataFile& file, std::string& text);
void SaveCountedText(cDataFile& file, std::string& text);
