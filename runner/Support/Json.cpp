#include "runner/Support/Json.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Code/ValueText.h"
#include "runner/Code/VariableNames.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/RobinHoodMap.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"

namespace {

// ---- values to JSON objects ------------------------------------------------------------------

// Containers (value arrays, objects and nested ds maps and lists) deeper than this are cut off
// (written as null) rather than run the writer (and the printer after it) off the stack.
constexpr size_t kMaxObjectDepth = 1000;

// Containers are read under the ds lock and written from copies without it: a key's toString is
// script code that may change or destroy them, and a request it starts takes the request lock,
// which a worker storing its response headers holds while it waits for the ds lock.

// The entries of the map the index names (key, value, key, ...) in the first/next walk's order
// (buckets in turn, each in insertion order); the map, or null when there is none or it is on the
// path.
const CDS_Map* CopyMapEntries(int32_t index, const JsonWritePath& path, std::vector<RValue>* entries) {
  DsLockGuard ds;
  const CDS_Map* map = DsMap_Lookup(index);
  if (map == nullptr || JsonWritePath_Holds(path, map)) return nullptr;
  for (int32_t b = 0; b <= map->table->mask; ++b) {
    for (const DsHashNode* node = map->table->buckets[b].first; node != nullptr; node = node->next) {
      for (const RValue* part : {&node->entry.key, &node->entry.value}) {
        entries->emplace_back();
        RValue_CopyConstruct(&entries->back(), part);
      }
    }
  }
  return map;
}

// The items of the list the index names; the list, or null as above.
const CDS_List* CopyListItems(int32_t index, const JsonWritePath& path, std::vector<RValue>* items) {
  DsLockGuard ds;
  const CDS_List* list = DsList_Lookup(index);
  if (list == nullptr || JsonWritePath_Holds(path, list)) return nullptr;
  items->resize(static_cast<size_t>(list->Size()));
  for (size_t i = 0; i < items->size(); ++i) RValue_CopyConstruct(&(*items)[i], list->ItemAt(static_cast<int32_t>(i)));
  return list;
}

// A map from the copies of its entries.
json_object* Json_FromMap(const CDS_Map* map, std::vector<RValue>& entries, JsonWritePath& path) {
  json_object* object = json_object_new_object();
  path.push_back(map);
  // Once the map is gone its objects are held by these copies alone, across the keys' toString.
  GC_RootValuesScope roots(entries.data(), static_cast<int32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); i += 2) {
    const RValue* key = &entries[i];
    std::string name;
    if (RValue_Kind(key) == VALUE_STRING) {
      const char* text = RValue_GetText(key);
      name = text != nullptr ? text : "";
    } else {
      size_t capacity = 32;
      char* start = static_cast<char*>(MemAlloc(capacity));
      start[0] = 0;
      char* position = start;
      RValue_ToText(&position, &start, &capacity, key);
      name = start;
      MemFree(start);
    }
    // json-c replaces the value of a name given twice in place.
    json_object_object_add(object, name.c_str(), Json_FromValue(&entries[i + 1], path));
  }
  for (RValue& entry : entries) RValue_Free(&entry);
  path.pop_back();
  return object;
}

// A list from the copies of its items.
json_object* Json_FromList(const CDS_List* list, std::vector<RValue>& items, JsonWritePath& path) {
  json_object* array = json_object_new_array();
  path.push_back(list);
  // Once the list is gone its objects are held by these copies alone.
  GC_RootValuesScope roots(items.data(), static_cast<int32_t>(items.size()));
  for (const RValue& item : items) json_object_array_add(array, Json_FromValue(&item, path));
  for (RValue& item : items) RValue_Free(&item);
  path.pop_back();
  return array;
}

// A value array as one flat JSON array, its rows in turn; a missing array or one already on the
// path comes out empty.
json_object* Json_FromValueArray(const CountedArray* a, JsonWritePath& path) {
  json_object* array = json_object_new_array();
  if (a == nullptr || JsonWritePath_Holds(path, a)) return array;
  path.push_back(a);
  for (int32_t r = 0; r < a->rowCount; ++r) {
    for (int32_t i = 0; i < a->rows[r].length; ++i) {
      json_object_array_add(array, Json_FromValue(&a->rows[r].items[i], path));
    }
  }
  path.pop_back();
  return array;
}

// The members of a script object that hold a value, under their names.
json_object* Struct_ToJson(TBObjectBase* object, JsonWritePath& path) {
  json_object* result = json_object_new_object();
  path.push_back(object);
  auto take = [&](int32_t slot, const RValue* cell) {
    if (cell == nullptr || RValue_Kind(cell) == VALUE_UNSET) return;
    const char* name = NameList_Get(&Code_Variable_InstanceNames, slot);
    if (name != nullptr) json_object_object_add(result, name, Json_FromValue(cell, path));
  };
  if (object->memberHash != nullptr) {
    int32_t cursor = 0;
    while (MemberHash::Entry* e = object->memberHash->NextEntry(&cursor)) take(e->key, e->value);
  } else if (object->slots != nullptr) {
    for (int32_t i = 0; i < object->slotCount; ++i) take(i, &object->slots[i]);
  }
  path.pop_back();
  return result;
}

// ---- the printed form --------------------------------------------------------------------------

void PrintString(std::string& out, const char* text, size_t length) {
  static const char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '/': out += "\\/"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

void Print(std::string& out, json_object* value, bool nonFiniteAsNull) {
  char number[400];
  switch (json_object_get_type(value)) {
    case json_type_null: out += "null"; return;
    case json_type_boolean: out += json_object_get_boolean(value) ? "true" : "false"; return;
    case json_type_double: {
      const double d = json_object_get_double(value);
      if (!std::isfinite(d)) {
        // "%lf" would give "-nan", "inf" and "-inf", which no reader takes back: one such number
        // made the whole text unreadable. These are json-c's own printed forms, which its reader
        // and Python's take back.
        out += nonFiniteAsNull ? "null" : std::isnan(d) ? "NaN" : d > 0 ? "Infinity" : "-Infinity";
        return;
      }
      std::snprintf(number, sizeof number, "%lf", d);
      out += number;
      return;
    }
    case json_type_int:
      std::snprintf(number, sizeof number, "%lld", static_cast<long long>(json_object_get_int64(value)));
      out += number;
      return;
    case json_type_string:
      PrintString(out, json_object_get_string(value), static_cast<size_t>(json_object_get_string_len(value)));
      return;
    case json_type_object: {
      out.push_back('{');
      bool first = true;
      json_object_object_foreach(value, key, member) {
        if (!first) out.push_back(',');
        first = false;
        out.push_back(' ');
        PrintString(out, key, std::strlen(key));
        out += ": ";
        Print(out, member, nonFiniteAsNull);
      }
      out += " }";
      return;
    }
    case json_type_array: {
      out.push_back('[');
      const size_t n = json_object_array_length(value);
      for (size_t i = 0; i < n; ++i) {
        out += i == 0 ? " " : ", ";
        Print(out, json_object_array_get_idx(value, i), nonFiniteAsNull);
      }
      out += " ]";
      return;
    }
  }
}

// ---- JSON objects to containers ----------------------------------------------------------------

void Json_FillMap(CDS_Map* map, json_object* object);
void Json_FillList(CDS_List* list, json_object* array);

// A new ds_map or ds_list in the lowest free index, filled from the JSON object or array. Callers
// hold DsMutex.
template <typename Container>
int32_t NewContainer(DsKind kind, json_object* value, void (*fill)(Container*, json_object*)) {
  const int32_t index = DS_AllocIndex(kind);
  auto* container = new Container();
  DS_SetSlot(kind, index, container);
  fill(container, value);
  return index;
}

// Numbers are reals whatever their JSON form; integers beyond 32 bits keep their value as far as
// a double holds it.
void Json_ToValue(RValue* out, json_object* value) {
  switch (json_object_get_type(value)) {
    case json_type_null: RValue_SetUndefined(out); return;
    case json_type_boolean: RValue_SetReal(out, json_object_get_boolean(value) ? 1.0 : 0.0); return;
    case json_type_double:
    case json_type_int: RValue_SetReal(out, json_object_get_double(value)); return;
    case json_type_string: RValue_SetString(out, json_object_get_string(value)); return;
    case json_type_object:
      RValue_SetReal(out, NewContainer<CDS_Map>(DS_KIND_MAP, value, Json_FillMap));
      out->kind |= VALUE_MARK_DS_MAP;
      return;
    case json_type_array:
      RValue_SetReal(out, NewContainer<CDS_List>(DS_KIND_LIST, value, Json_FillList));
      out->kind |= VALUE_MARK_DS_LIST;
      return;
  }
}

void Json_FillMap(CDS_Map* map, json_object* object) {
  json_object_object_foreach(object, name, member) {
    if (member == nullptr) continue;  // null members are left out
    RValue key;
    RValue value;
    RValue_InitUnset(&key);
    RValue_InitUnset(&value);
    RValue_SetString(&key, name);
    Json_ToValue(&value, member);
    bool inserted = false;
    map->Insert(&key, &value, &inserted);
    // Insert copies; the marks travel with the copy, so only the text needs releasing here. A key
    // that was there already keeps its value: the nested container made for it goes again.
    if (!inserted) DS_CascadeRelease(&value);
    RValue_Free(&key);
    value.kind &= VALUE_KIND_MASK;
    RValue_Free(&value);
  }
}

void Json_FillList(CDS_List* list, json_object* array) {
  const size_t n = json_object_array_length(array);
  for (size_t i = 0; i < n; ++i) {
    RValue value;
    RValue_InitUnset(&value);
    Json_ToValue(&value, json_object_array_get_idx(array, i));
    list->Add(&value);
    value.kind &= VALUE_KIND_MASK;
    RValue_Free(&value);
  }
}

json_object* ParseAsGiven(const std::string& text) {
  json_tokener* tokener = json_tokener_new_ex(kJsonMaxDepth);
  if (tokener == nullptr) return nullptr;
  json_object* parsed = json_tokener_parse_ex(tokener, text.c_str(), static_cast<int>(text.size()));
  if (json_tokener_get_error(tokener) != json_tokener_success) {
    json_object_put(parsed);
    parsed = nullptr;
  }
  json_tokener_free(tokener);
  return parsed;
}

// The whole text as one JSON value; null when it does not parse or nests too deeply. Whether it
// parses is decided on the text as given; only its values are read again.
json_object* Parse(const std::string& text) {
  json_object* parsed = ParseAsGiven(text);
  std::string widened;
  if (parsed != nullptr && Json_WidenIntegers(text, &widened)) {
    if (json_object* exact = ParseAsGiven(widened)) {
      json_object_put(parsed);
      parsed = exact;
    }
  }
  return parsed;
}

// The text as a JSON string (escaped as the printer does).
std::string Quoted(const std::string& text) {
  std::string out;
  PrintString(out, text.data(), text.size());
  return out;
}

int32_t NewMapFrom(json_object* object) {
  DsLockGuard ds;
  return NewContainer<CDS_Map>(DS_KIND_MAP, object, Json_FillMap);
}

// The container index a mark names, read as a clear's cascade reads it; -1 (no container) for a
// number beyond the integers and for a value that holds no number.
int32_t MarkedIndex(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return Real_Truncate<int32_t>(v->val);
    case VALUE_INT32:
    case VALUE_INT64: return RValue_ToInt32(v);
    case VALUE_STRING: {
      int32_t index = -1;
      const char* text = RValue_GetText(v);
      return text != nullptr && String_ParseInt32(text, &index) ? index : -1;
    }
    default: return -1;
  }
}

}  // namespace

bool Json_WidenIntegers(const std::string& text, std::string* out) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::vector<size_t> widen;  // where a ".0" goes
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const char c = text[i];
    size_t end = i + 1;
    if (c == '"' || c == '\'') {
      while (end < n && text[end] != c) end += text[end] == '\\' ? 2 : 1;
      end = end < n ? end + 1 : n;
    } else if (c == '/' && i + 1 < n && (text[i + 1] == '*' || text[i + 1] == '/')) {
      const size_t close = text[i + 1] == '*' ? text.find("*/", i + 2) : text.find('\n', i + 2);
      end = close == std::string::npos ? n : close + (text[i + 1] == '*' ? 2 : 1);
    } else if (c == '-' || isDigit(c)) {
      const size_t digits = c == '-' ? i + 1 : i;
      size_t last = digits;
      while (last < n && isDigit(text[last])) ++last;
      end = last;
      while (end < n && (isDigit(text[end]) || text[end] == '.' || text[end] == 'e' || text[end] == 'E' ||
                         text[end] == '+' || text[end] == '-')) {
        ++end;
      }
      const size_t count = last - digits;
      const bool minusZero = c == '-' && count > 0 && text.find_first_not_of('0', digits) >= last;
      if (end == last && count > 0 && (count >= 19 || minusZero)) widen.push_back(end);
    }
    i = end;
  }
  if (widen.empty()) return false;
  out->clear();
  out->reserve(n + 2 * widen.size());
  size_t from = 0;
  for (const size_t at : widen) {
    out->append(text, from, at - from);
    out->append(".0");
    from = at;
  }
  out->append(text, from, n - from);
  return true;
}

bool JsonWritePath_Holds(const JsonWritePath& path, const void* item) {
  for (const void* p : path) {
    if (p == item) return true;
  }
  return false;
}

json_object* Json_FromValue(const RValue* v, JsonWritePath& path) {
  const bool marked = (v->kind & (VALUE_MARK_DS_MAP | VALUE_MARK_DS_LIST)) != 0;
  const uint32_t kind = RValue_Kind(v);
  if ((marked || kind == VALUE_ARRAY || kind == VALUE_OBJECT) && path.size() >= kMaxObjectDepth) return nullptr;
  if (marked) {
    const int32_t index = MarkedIndex(v);
    std::vector<RValue> copies;
    if ((v->kind & VALUE_MARK_DS_MAP) != 0) {
      const CDS_Map* map = CopyMapEntries(index, path, &copies);
      return map != nullptr ? Json_FromMap(map, copies, path) : nullptr;
    }
    const CDS_List* list = CopyListItems(index, path, &copies);
    return list != nullptr ? Json_FromList(list, copies, path) : nullptr;
  }
  switch (kind) {
    case VALUE_REAL: return json_object_new_double(v->val);
    case VALUE_STRING: {
      const char* text = RValue_GetText(v);
      return json_object_new_string(text != nullptr ? text : "");
    }
    case VALUE_ARRAY: return Json_FromValueArray(v->pArray, path);
    case VALUE_PTR: {
      char text[32];
      std::snprintf(text, sizeof text, "%p", v->ptr);
      return json_object_new_string(text);
    }
    case VALUE_OBJECT: {
      TBObjectBase* object = v->pObject;
      if (object == nullptr || JsonWritePath_Holds(path, object)) return nullptr;
      return g_JS.initialised ? JS_ObjectToJson(object, path) : Struct_ToJson(object, path);
    }
    case VALUE_INT32: return json_object_new_int(v->v32);
    // The whole 64 bits: ids kept as int64 (platform user and item ids) would otherwise come back
    // as other ids.
    case VALUE_INT64: return json_object_new_int64(v->v64);
    case VALUE_BOOL: return json_object_new_boolean(v->val != 0.0);
    default: return nullptr;  // undefined and the rest
  }
}

std::string Json_Print(json_object* tree, bool nonFiniteAsNull) {
  std::string text;
  Print(text, tree, nonFiniteAsNull);
  return text;
}

char* Json_EncodeMap(int32_t mapIndex) {
  JsonWritePath path;
  std::vector<RValue> entries;
  const CDS_Map* map = CopyMapEntries(mapIndex, path, &entries);
  if (map == nullptr) return nullptr;
  json_object* object = Json_FromMap(map, entries, path);
  std::string text;
  Print(text, object, false);
  json_object_put(object);
  auto* copy = static_cast<char*>(MemAlloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

int32_t Json_DecodeToMap(const char* text, int32_t mapIndex) {
  if (text == nullptr) return -1;
  json_object* parsed = Parse(text);
  if (parsed == nullptr || json_object_get_type(parsed) != json_type_object) {
    json_object_put(parsed);
    return -1;
  }
  int32_t result = -1;
  if (mapIndex < 0) {
    result = NewMapFrom(parsed);
  } else {
    DsLockGuard ds;
    CDS_Map* map = DsMap_Lookup(mapIndex);
    if (map != nullptr) Json_FillMap(map, parsed);
  }
  json_object_put(parsed);
  return result;
}

int32_t Json_DecodeText(const char* input) {
  std::string text = input != nullptr ? input : "";
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  const char* kSpace = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(kSpace);
  const size_t last = text.find_last_not_of(kSpace);
  const char open = first != std::string::npos ? text[first] : 0;
  const char close = last != std::string::npos ? text[last] : 0;
  std::string wrapped;
  if (open == '{' && close == '}') {
    wrapped = text;
  } else if (open == '[' && close == ']') {
    wrapped = "{ \"default\" : " + text + " }";
  } else {
    wrapped = "{ \"default\" : " + Quoted(text) + " }";
  }
  json_object* parsed = Parse(wrapped);
  // Text that looked like JSON but is not comes back as the "default" string itself.
  if (parsed == nullptr || json_object_get_type(parsed) != json_type_object) {
    json_object_put(parsed);
    parsed = Parse("{ \"default\" : " + Quoted(text) + " }");
  }
  if (parsed == nullptr) return -1;
  const int32_t index = NewMapFrom(parsed);
  json_object_put(parsed);
  return index;
}
