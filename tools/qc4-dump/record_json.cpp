/*
 * Turns records into JSON members by walking their field descriptors: each field's bytes are read
 * at its offset and written by size and by a signedness taken from its name. Numeric fields come
 * first, then the record's strings. Unnamed entries get generated keys numbered by one counter.
 */
#include "record_json.h"

#include <cstring>

#include "platform/files.h"

namespace {

bool IsUnsignedName(const char* name) {
  // An unnamed field (null name) is treated as signed.
  if (!name) return false;
  for (const char* prefix : {"m_by", "m_ab", "m_dw", "m_u"})
    if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

// Bytes are copied out with memcpy, so the field needn't be aligned. For 1, 2 and 4 bytes the cast
// sign-extends unless unsigned: byte 0xFF gives -1, or 255 when unsigned. Eight bytes are always a
// double; any other size is null.
void WriteElement(cJsonWriter& out, const uint8_t* p, int8_t size, bool isUnsigned) {
  switch (size) {
    case 1: {
      uint8_t v;
      std::memcpy(&v, p, 1);
      if (isUnsigned)
        out.UInt(v);
      else
        out.Int(static_cast<int8_t>(v));
      break;
    }
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      if (isUnsigned)
        out.UInt(v);
      else
        out.Int(static_cast<int16_t>(v));
      break;
    }
    case 4: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      if (isUnsigned)
        out.UInt(v);
      else
        out.Int(static_cast<int32_t>(v));
      break;
    }
    case 8: {
      double v;
      std::memcpy(&v, p, 8);
      out.Double(v);
      break;
    }
    default: out.Null();
  }
}

}  // namespace

namespace {
// The counter is passed by reference so numbering continues into strings: two unnamed fields and
// an unnamed string give "field0", "field1", "string2".
void WriteFieldsAt(cJsonWriter& out, const void* record, const std::vector<cFieldDesc>& fields, int& unnamed) {
  for (const cFieldDesc& d : fields) {
    const std::string name = d.name ? d.name : "field" + std::to_string(unnamed++);
    out.Key(name);
    const auto* p = static_cast<const uint8_t*>(record) + d.offset;
    const bool isUnsigned = IsUnsignedName(d.name);
    // A count of 1 is a bare value. Any other count is an array of count elements spaced size
    // bytes apart, and a count of zero or less gives [].
    if (d.count == 1) {
      WriteElement(out, p, d.size, isUnsigned);
      continue;
    }
    out.BeginArray();
    for (int32_t i = 0; i < d.count; ++i) WriteElement(out, p + static_cast<size_t>(i) * d.size, d.size, isUnsigned);
    out.EndArray();
  }
}
}  // namespace

void WriteRecordFields(cJsonWriter& out, const cRecord& record) {
  int unnamed = 0;
  WriteFieldsAt(out, &record, record.FieldTable(), unnamed);
  for (const cStringDesc& d : record.StringTable()) {
    out.Key(d.name ? d.name : "string" + std::to_string(unnamed++));
    out.Text(record.StringAt(d));
  }
}

// Only the numeric fields table is written; no strings follow.
void WritePlainFields(cJsonWriter& out, const void* record, const cFieldTables& tables) {
  int unnamed = 0;
  WriteFieldsAt(out, record, tables.fields, unnamed);
}

void WriteTextList(cJsonWriter& out, const char* key, const std::vector<std::string>& list) {
  out.Key(key);
  out.BeginArray();
  for (const std::string& text : list) out.Text(text);
  out.EndArray();
}

bool ReadVersionHeader(const std::string& path, uint32_t& version) {
  std::vector<uint8_t> bytes;
  // Only the header is needed, but the file layer reads whole files; data files are small.
  if (!ReadWholeFile(path, kMaxDataFileBytes, bytes) || bytes.size() < 4) return false;
  // The four bytes are taken in host byte order.
  std::memcpy(&version, bytes.data(), 4);
  return true;
}

void WriteVersionAndResult(cJsonWriter& out, const std::string& path, bool loaded) {
  uint32_t version = 0;
  out.Key("version");
  // The header is read on its own, so a file whose load failed still shows its version.
  if (ReadVersionHeader(path, version))
    out.UInt(version);
  else
    out.Null();
  out.Key("loaded");
  out.Bool(loaded);
}
