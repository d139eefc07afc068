#include "tools/datafile/Bytecode.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace datafile {

namespace {

struct Mnemonic {
  const char* name;
  uint8_t opcode;
};

constexpr Mnemonic kMnemonics[] = {
    {"popv", 0x05},   {"conv", 0x07},    {"mul", 0x08},       {"div", 0x09},        {"rem", 0x0A},
    {"mod", 0x0B},    {"add", 0x0C},     {"sub", 0x0D},       {"and", 0x0E},        {"or", 0x0F},
    {"xor", 0x10},    {"neg", 0x11},     {"not", 0x12},       {"shl", 0x13},        {"shr", 0x14},
    {"set", 0x15},    {"pop", 0x45},     {"pushv", 0x80},     {"pushint", 0x84},    {"dup", 0x86},
    {"call", 0xD9},   {"ret", 0x9C},     {"exit", 0x9D},      {"popz", 0x9E},       {"b", 0xB6},
    {"bt", 0xB7},     {"bf", 0xB8},      {"pushenv", 0xBA},   {"popenv", 0xBB},     {"push", 0xC0},
    {"pushlocal", 0xC1}, {"pushglobal", 0xC2}, {"pushbuiltin", 0xC3}, {"break", 0xFF},
};

std::optional<uint32_t> TypeCode(std::string_view s) {
  static const std::map<std::string_view, uint32_t> kTypes = {
      {"d", 0}, {"f", 1}, {"i", 2}, {"l", 3}, {"b", 4}, {"v", 5}, {"s", 6},
      {"ds", 7}, {"~", 8}, {"del", 8}, {"u", 9}, {"e", 15}};
  auto it = kTypes.find(s);
  if (it == kTypes.end()) return std::nullopt;
  return it->second;
}

std::optional<int64_t> Integer(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 0);
  if (end == nullptr || *end != '\0') return std::nullopt;
  return v;
}

std::vector<std::string> Split(std::string_view line, char separator) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : line) {
    if (c == separator) {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);
  return parts;
}

class Assembler {
 public:
  Assembler(const FunctionResolver& functions) : functions_(functions) {}

  bool Line(const std::string& raw, int number) {
    line_ = number;
    std::string text = raw.substr(0, raw.find(';'));
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return true;
    if (words.size() == 1 && words[0].back() == ':') {
      labels_[words[0].substr(0, words[0].size() - 1)] = static_cast<uint32_t>(out_.size());
      return true;
    }
    if (words[0] == "word") {
      if (words.size() != 2) return Fail("word takes one value");
      auto v = Integer(words[1]);
      if (!v) return Fail("bad word " + words[1]);
      Word(static_cast<uint32_t>(*v));
      return true;
    }
    std::vector<std::string> parts = Split(words[0], '.');
    // "set.lt.i.i": the comparison mode follows the mnemonic.
    uint32_t mode = 0;
    if (parts[0] == "set" && parts.size() >= 2) {
      static const std::map<std::string, uint32_t> kModes = {{"lt", 1}, {"le", 2}, {"eq", 3}, {"ne", 4}, {"ge", 5}, {"gt", 6}};
      auto it = kModes.find(parts[1]);
      if (it != kModes.end()) {
        mode = it->second;
      } else if (auto v = Integer(parts[1])) {
        mode = static_cast<uint32_t>(*v);
      } else {
        return Fail("bad comparison " + parts[1]);
      }
      parts.erase(parts.begin() + 1);
    }
    const Mnemonic* m = nullptr;
    for (const Mnemonic& candidate : kMnemonics) {
      if (parts[0] == candidate.name) m = &candidate;
    }
    if (m == nullptr) return Fail("unknown mnemonic " + parts[0]);
    uint32_t t1 = 0;
    uint32_t t2 = 0;
    if (parts.size() > 3) return Fail("too many types in " + words[0]);
    if (parts.size() >= 2) {
      auto t = TypeCode(parts[1]);
      if (!t) return Fail("bad type " + parts[1]);
      t1 = *t;
    }
    if (parts.size() == 3) {
      auto t = TypeCode(parts[2]);
      if (!t) return Fail("bad type " + parts[2]);
      t2 = *t;
    }
    std::vector<std::string> args(words.begin() + 1, words.end());
    // Options anywhere after the mnemonic.
    std::optional<int64_t> imm;
    bool unsignedShift = false;
    for (auto it = args.begin(); it != args.end();) {
      if (*it == "unsigned") {
        unsignedShift = true;
        it = args.erase(it);
      } else if (it->rfind("mode=", 0) == 0) {
        auto v = Integer(it->substr(5));
        if (!v) return Fail("bad mode");
        mode = static_cast<uint32_t>(*v);
        it = args.erase(it);
      } else if (it->rfind("imm=", 0) == 0) {
        imm = Integer(it->substr(4));
        if (!imm) return Fail("bad immediate");
        it = args.erase(it);
      } else {
        ++it;
      }
    }
    uint8_t op = m->opcode;
    const uint32_t here = static_cast<uint32_t>(out_.size());
    auto word = [&](uint32_t immediate) {
      return (uint32_t{op} << 24) | (t2 << 20) | (t1 << 16) | ((mode & 0xF) << 8) | (immediate & 0xFFFF);
    };
    const std::string name = parts[0];
    if (name == "b" || name == "bt" || name == "bf" || name == "pushenv" || name == "popenv") {
      if (name == "popenv" && args.size() == 1 && args[0] == "exit") {
        Word((uint32_t{op} << 24) | 0x00F00000u);
        return true;
      }
      if (args.empty()) return Fail(name + " needs a label");
      uint32_t extra = 0;
      if (name == "pushenv" && args.size() == 2 && args[1] == "object") extra = 0x00800000u;
      fixups_.push_back({here, args[0], line_});
      Word((uint32_t{op} << 24) | extra);
      return true;
    }
    if (name == "push" || name == "pushlocal" || name == "pushglobal" || name == "pushbuiltin") {
      if (name != "push") t1 = 5;
      if (t1 == 5) {
        if (args.size() != 1) return Fail("a variable is needed");
        return Variable(op, t1, t2, args[0], here);
      }
      if (t1 == 15) {
        if (args.size() != 1) return Fail("push.e needs a value");
        auto v = Integer(args[0]);
        if (!v) return Fail("bad immediate " + args[0]);
        Word(word(static_cast<uint32_t>(*v)));
        return true;
      }
      if (t1 == 9) {
        Word(word(0));
        return true;
      }
      if (args.size() != 1) return Fail("push needs a value");
      op = static_cast<uint8_t>(op | 0x40);
      Word(word(0));
      return Constant(t1, args[0]);
    }
    if (name == "pop") {
      if (args.size() != 1) return Fail("pop needs a variable");
      return Variable(op, t1, t2, args[0], here);
    }
    if (name == "call") {
      if (t1 == 5) {
        if (args.size() != 1) return Fail("call.v needs the argument count");
        auto argc = Integer(args[0]);
        if (!argc) return Fail("bad argument count");
        op = 0x99;
        Word(word(static_cast<uint32_t>(*argc)));
        return true;
      }
      if (args.size() != 2) return Fail("call needs a function and an argument count");
      auto argc = Integer(args[1]);
      if (!argc) return Fail("bad argument count");
      int32_t index = 0;
      if (auto v = Integer(args[0])) {
        index = static_cast<int32_t>(*v);
      } else if (functions_) {
        auto found = functions_(args[0]);
        if (found) {
          index = *found;
        } else {
          result_.calls.push_back({args[0], here});
        }
      } else {
        result_.calls.push_back({args[0], here});
      }
      t1 = 2;
      Word(word(static_cast<uint32_t>(*argc)));
      Word(static_cast<uint32_t>(index));
      return true;
    }
    if (name == "break") {
      t1 = 15;
      t2 = 15;
      int64_t value = 0;
      if (!args.empty()) {
        auto v = Integer(args[0]);
        if (!v) return Fail("bad break code");
        value = *v;
      }
      Word(word(static_cast<uint32_t>(value)));
      return true;
    }
    // Everything else: an optional immediate.
    int64_t value = imm.value_or(0);
    if (!args.empty()) {
      auto v = Integer(args[0]);
      if (!v) return Fail("bad immediate " + args[0]);
      value = *v;
    }
    if (name == "shr" && unsignedShift) value |= 0x8000;
    if (name == "pushint") t1 = 15;
    Word(word(static_cast<uint32_t>(value)));
    return true;
  }

  AssembledCode Finish() {
    for (const Fixup& f : fixups_) {
      auto it = labels_.find(f.label);
      if (it == labels_.end()) {
        line_ = f.line;
        Fail("unknown label " + f.label);
        break;
      }
      const int32_t words = (static_cast<int32_t>(it->second) - static_cast<int32_t>(f.at)) / 4;
      uint32_t w;
      std::memcpy(&w, out_.data() + f.at, 4);
      w = (w & 0xFF800000u) | (static_cast<uint32_t>(words) & 0x7FFFFFu);
      std::memcpy(out_.data() + f.at, &w, 4);
    }
    result_.bytes = out_;
    return result_;
  }

 private:
  struct Fixup {
    uint32_t at;
    std::string label;
    int line;
  };

  bool Fail(const std::string& what) {
    if (result_.error.empty()) result_.error = "line " + std::to_string(line_) + ": " + what;
    return false;
  }

  void Word(uint32_t w) {
    for (int k = 0; k < 4; ++k) out_.push_back(static_cast<uint8_t>(w >> (8 * k)));
  }

  bool Constant(uint32_t type, const std::string& text) {
    switch (type) {
      case 0: {
        char* end = nullptr;
        const double d = std::strtod(text.c_str(), &end);
        if (end == nullptr || *end != '\0') return Fail("bad number " + text);
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        Word(static_cast<uint32_t>(bits));
        Word(static_cast<uint32_t>(bits >> 32));
        return true;
      }
      case 1: {
        char* end = nullptr;
        const float f = std::strtof(text.c_str(), &end);
        if (end == nullptr || *end != '\0') return Fail("bad number " + text);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Word(bits);
        return true;
      }
      case 3: {
        auto v = Integer(text);
        if (!v) return Fail("bad integer " + text);
        Word(static_cast<uint32_t>(*v));
        Word(static_cast<uint32_t>(static_cast<uint64_t>(*v) >> 32));
        return true;
      }
      case 4:
        if (text == "true" || text == "false") {
          Word(text == "true" ? 1 : 0);
          return true;
        }
        [[fallthrough]];
      case 2:
      case 6:
      case 7: {
        auto v = Integer(text);
        if (!v) return Fail("bad integer " + text);
        Word(static_cast<uint32_t>(*v));
        return true;
      }
      default: return Fail("no constant of this type");
    }
  }

  // scope:id[ [] ]
  bool Variable(uint8_t op, uint32_t t1, uint32_t t2, std::string text, uint32_t here) {
    uint32_t ref = 0;
    bool index = false;
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "[]") == 0) {
      index = true;
      text.resize(text.size() - 2);
    }
    if (!index) ref |= 0x80000000u;
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return Fail("a variable is scope:id");
    const std::string scopeText = text.substr(0, colon);
    const std::string idText = text.substr(colon + 1);
    int64_t scope = 0;
    if (scopeText == "stack") {
      // The scope is popped: nothing in the immediate.
    } else if (!scopeText.empty() && scopeText[0] == '@') {
      auto v = Integer(scopeText.substr(1));
      if (!v) return Fail("bad instance " + scopeText);
      scope = *v;
      ref |= 0x60000000u;
    } else {
      auto v = Integer(scopeText);
      if (!v) return Fail("bad scope " + scopeText);
      scope = *v;
      ref |= 0x20000000u;
    }
    if (auto id = Integer(idText)) {
      ref |= static_cast<uint32_t>(*id) & 0x0FFFFFFFu;
    } else {
      result_.variables.push_back({idText, here});
    }
    const uint32_t w = (uint32_t{static_cast<uint8_t>(op | 0x40)} << 24) | (t2 << 20) | (t1 << 16) |
                       (static_cast<uint32_t>(scope) & 0xFFFF);
    Word(w);
    Word(ref);
    return true;
  }

  const FunctionResolver& functions_;
  std::vector<uint8_t> out_;
  std::map<std::string, uint32_t> labels_;
  std::vector<Fixup> fixups_;
  AssembledCode result_;
  int line_ = 0;
};

}  // namespace

AssembledCode AssembleBytecode(std::string_view text, const FunctionResolver& functions) {
  Assembler a(functions);
  int number = 0;
  for (const std::string& line : Split(text, '\n')) {
    ++number;
    if (!a.Line(line, number)) break;
  }
  return a.Finish();
}

}  // namespace datafile
