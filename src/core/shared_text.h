#pragma once
// A text that its copies share: a copy refers to the one text instead of copying its bytes, and a
// change makes a text of its own first (copy on change). A command's text may be megabytes, and a
// repeat written out copies its commands hundreds of times: the copies hold the text once. Read as a
// const std::string; the empty text holds nothing.
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

class cSharedText {
 public:
  cSharedText() = default;
  cSharedText(std::string text) { *this = std::move(text); }  // NOLINT: a text stands for itself
  cSharedText(const char* text) : cSharedText(std::string(text)) {}
  cSharedText& operator=(std::string text) {
    m_pText = text.empty() ? nullptr : std::make_shared<std::string>(std::move(text));
    return *this;
  }
  cSharedText& operator=(const char* text) { return *this = std::string(text); }

  const std::string& Str() const { return m_pText ? *m_pText : Empty(); }
  operator const std::string&() const { return Str(); }  // NOLINT: read as the text it holds
  size_t size() const { return m_pText ? m_pText->size() : 0; }
  bool empty() const { return !m_pText || m_pText->empty(); }
  const char* c_str() const { return Str().c_str(); }
  const char* data() const { return Str().data(); }
  void clear() { m_pText.reset(); }
  void assign(size_t count, char c) { *this = std::string(count, c); }

  // The text to change in place, its own: copied first while another holds it too.
  std::string& Edit() {
    if (!m_pText) {
      m_pText = std::make_shared<std::string>();
    } else if (m_pText.use_count() > 1) {
      m_pText = std::make_shared<std::string>(*m_pText);
    }
    return *m_pText;
  }
  // What tells one held text from another (null for the empty text): copies give the same.
  const void* Identity() const { return m_pText.get(); }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::shared_ptr<std::string> m_pText;
};

inline bool operator==(const cSharedText& a, const cSharedText& b) { return a.Str() == b.Str(); }
inline bool operator==(const cSharedText& a, const std::string& b) { return a.Str() == b; }
inline bool operator==(const cSharedText& a, const char* b) { return a.Str() == b; }
inline std::ostream& operator<<(std::ostream& out, const cSharedText& text) { return out << text.Str(); }
