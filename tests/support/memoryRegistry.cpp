/*
 * Holds the registry as a sorted map from a root and a folded key path to that key's values, which
 * are texts or 32-bit numbers keyed by folded name. Every operation normalises its path and value
 * name through Id and Fold before any lookup. Writes go through Store, which checks RefusedValues,
 * creates every ancestor key and then sets the value. GetRegValue and SetRegValue translate
 * between this form and raw REG_SZ and REG_DWORD bytes. Dump walks the map in order for whole
 * comparisons.
 */
#include "tests/support/memoryRegistry.h"

#include "platform/appError.h"

namespace {
// Only A to Z are lowered, so "KEY" and "key" meet, while non-ASCII capitals stay distinct from
// their lowercase forms.
std::u16string Fold(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}
}  // namespace

MemoryRegistry::KeyId MemoryRegistry::Id(std::uint32_t Root, const std::u16string& KeyPath) {
  std::u16string_view path = KeyPath;
  // Only one leading backslash is dropped: "\Software" and "Software" give the same id.
  if (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
  return {Root, Fold(path)};
}

void MemoryRegistry::Create(const KeyId& id) {
  // Every level of the path exists afterwards.
  for (std::size_t at = 0;; ++at) {
    // For "a\b\c", find stops at 1, then 3, then npos, creating "a", "a\b" and the whole path,
    // since substr with npos takes the rest. operator[] inserts an empty value map only where none
    // exists, and ++at steps past the backslash just found.
    at = id.Path.find(u'\\', at);
    keys_[{id.Root, id.Path.substr(0, at)}];
    if (at == std::u16string::npos) break;
  }
}

bool MemoryRegistry::RegInfoKeyExists(std::uint32_t Root, const std::u16string& KeyPath) {
  return keys_.count(Id(Root, KeyPath)) > 0;
}

void MemoryRegistry::ValidateRegInfoKey(std::uint32_t Root, const std::u16string& KeyPath) {
  Create(Id(Root, KeyPath));
}

std::u16string MemoryRegistry::GetRegInfoValue(std::uint32_t Root, const std::u16string& KeyPath,
                                               const std::u16string& ValName) {
  const Data* data = Find(Root, KeyPath, ValName);
  // A missing key or value reads the same as an empty stored text. Numbers come back in decimal,
  // so -5 gives "-5".
  if (!data) return u"";
  if (const auto* text = std::get_if<std::u16string>(data)) return *text;
  const std::string number = std::to_string(std::get<std::int32_t>(*data));
  return std::u16string(number.begin(), number.end());
}

void MemoryRegistry::Store(std::uint32_t Root, const std::u16string& KeyPath, const std::u16string& ValName,
                           Data data) {
  // The name is checked as given, before folding, so refusal is case-sensitive. A refused write
  // throws before any key is created.
  if (RefusedValues.count(ValName)) throw AppError(FillIn(ValueWriteFailed, ValName));
  const KeyId id = Id(Root, KeyPath);
  Create(id);
  // Writing a text over a number, or a number over a text, replaces the variant's alternative.
  keys_[id][Fold(ValName)] = std::move(data);
}

void MemoryRegistry::SetRegInfoStr(std::uint32_t Root, const std::u16string& KeyPath, const std::u16string& ValName,
                                   const std::u16string& Value) {
  Store(Root, KeyPath, ValName, Value);
}

void MemoryRegistry::SetRegInfoInt(std::uint32_t Root, const std::u16string& KeyPath, const std::u16string& ValName,
                                   std::int32_t Value) {
  Store(Root, KeyPath, ValName, Value);
}

void MemoryRegistry::RemoveRegInfoKey(std::uint32_t Root, const std::u16string& KeyPath) {
  const KeyId id = Id(Root, KeyPath);
  const auto key = keys_.find(id);
  if (key == keys_.end()) return;
  // Subkeys sort right after "path\", together.
  const std::u16string prefix = id.Path + u"\\";
  // lower_bound finds the first key at or after "path\". A subkey exists only if that key is under
  // the same root and starts with the prefix. For example, removing "a" while "a\b" exists does
  // nothing.
  const auto sub = keys_.lower_bound({Root, prefix});
  const bool hasSubkey = sub != keys_.end() && sub->first.Root == Root && sub->first.Path.rfind(prefix, 0) == 0;
  // A key with no subkeys is erased together with all its values.
  if (!hasSubkey) keys_.erase(key);
}

namespace {
constexpr std::uint32_t kText = 1, kNumber = 4;  // REG_SZ, REG_DWORD
}  // namespace

std::optional<RegValue> MemoryRegistry::GetRegValue(std::uint32_t Root, const std::u16string& KeyPath,
                                                    const std::u16string& ValName) {
  const Data* data = Find(Root, KeyPath, ValName);
  if (!data) return std::nullopt;
  RegValue value;
  if (const auto* text = std::get_if<std::u16string>(data)) {
    value.Type = kText;
    // The text and its terminating NUL go out as UTF-16 low byte first: u"ab" gives the six bytes
    // 61 00 62 00 00 00.
    for (const char16_t c : *text + u'\0') {
      value.Data.push_back(static_cast<std::uint8_t>(c));
      value.Data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
  } else {
    value.Type = kNumber;
    const auto bits = static_cast<std::uint32_t>(std::get<std::int32_t>(*data));
    // The bits go out little-endian: -1 gives FF FF FF FF, and 258 gives 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) value.Data.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
  return value;
}

void MemoryRegistry::SetRegValue(std::uint32_t Root, const std::u16string& KeyPath, const std::u16string& ValName,
                                 const std::optional<RegValue>& Value) {
  // An empty Value deletes the value. A missing key or value is ignored, and the key itself always
  // stays.
  if (!Value) {
    const auto key = keys_.find(Id(Root, KeyPath));
    if (key != keys_.end()) key->second.erase(Fold(ValName));
    return;
  }
  const std::vector<std::uint8_t>& bytes = Value->Data;
  // A number must be exactly four bytes. Any other size, or any type other than the two handled
  // here, reaches the throw below.
  if (Value->Type == kNumber && bytes.size() == 4) {
    Store(Root, KeyPath, ValName,
          static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24));
  } else if (Value->Type == kText) {
    std::u16string text;
    // Byte pairs are read low byte first, and an odd last byte is dropped. The text ends at its
    // first NUL, so 61 00 00 00 62 00 gives "a", and data with no NUL is kept whole.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    Store(Root, KeyPath, ValName, text.substr(0, text.find(u'\0')));
  } else {
    throw AppError(FillIn(ValueWriteFailed, ValName));
  }
}

std::int32_t MemoryRegistry::InstancesCount(const std::u16string& prog) {
  const auto found = Running.find(prog);
  // A program absent from Running counts as zero instances.
  return found == Running.end() ? 0 : found->second;
}

const MemoryRegistry::Data* MemoryRegistry::Find(std::uint32_t Root, const std::u16string& KeyPath,
                                                 const std::u16string& ValName) const {
  const auto key = keys_.find(Id(Root, KeyPath));
  if (key == keys_.end()) return nullptr;
  const auto value = key->second.find(Fold(ValName));
  if (value == key->second.end()) return nullptr;
  return &value->second;
}

// Only the values of that exact key are counted, never those of its subkeys.
std::size_t MemoryRegistry::ValueCount(std::uint32_t Root, const std::u16string& KeyPath) const {
  const auto key = keys_.find(Id(Root, KeyPath));
  return key == keys_.end() ? 0 : key->second.size();
}

std::u16string MemoryRegistry::Dump() const {
  std::u16string dump;
  for (const auto& [id, values] : keys_) {
    const std::string root = std::to_string(id.Root);
    // Each key line is the root in decimal, a backslash and the folded path. Because the map sorts
    // by root and then by path, two registries with the same contents give the same text.
    dump += std::u16string(root.begin(), root.end()) + u"\\" + id.Path + u"\n";
    for (const auto& [name, data] : values) {
      const std::u16string* text = std::get_if<std::u16string>(&data);
      const std::string number = text ? "" : std::to_string(std::get<std::int32_t>(data));
      // Texts and numbers print alike, so the text "5" and the number 5 give the same line.
      dump += u"  " + name + u"=" + (text ? *text : std::u16string(number.begin(), number.end())) + u"\n";
    }
  }
  return dump;
}
