// The JSON object: parse over the json-c reader into objects and Arrays of the model, stringify
// through the runner's JSON value writer and its printed form.
#include <json-c/json.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/Javascript/JS_Standard.h"
#include "runner/Support/Json.h"

namespace {

// ---- text to values ------------------------------------------------------------------------

void ToValue(RValue* out, json_object* value) {
  RValue_SetUnset(out);
  switch (json_object_get_type(value)) {
    case json_type_null: RValue_SetUndefined(out); return;
    case json_type_boolean: RValue_SetReal(out, json_object_get_boolean(value) ? 1.0 : 0.0); return;
    case json_type_double:
    case json_type_int: {
      // The reader's NaN word gives the C library's NaN; the model has one NaN of its own.
      const double d = json_object_get_double(value);
      RValue_SetReal(out, std::isnan(d) ? kJS_NaN : d);
      return;
    }
    case json_type_string: RValue_CreateString(out, json_object_get_string(value)); return;
    case json_type_object: {
      JS_NewPlainObject(out);
      json_object_object_foreach(value, name, member) {
        JS_Temp v;
        ToValue(&v.v, member);
        JS_DefineValue(out->pObject, name, &v.v, JS_ATTR_ALL);
      }
      return;
    }
    case json_type_array: {
      const size_t count = json_object_array_length(value);
      JS_NewArrayObject(out, static_cast<int32_t>(count < static_cast<size_t>(kJS_MaxElements) ? count : 0));
      for (size_t i = 0; i < count; ++i) {
        JS_Temp v;
        ToValue(&v.v, json_object_array_get_idx(value, i));
        JS_Array_Append(out->pObject, &v.v, JS_ATTR_BUILTIN);
      }
      return;
    }
  }
}

// The whole text through the reader; its stop offset and error are written out.
json_object* Read(const std::string& text, size_t* stop, json_tokener_error* error) {
  json_tokener* tokener = json_tokener_new();
  if (tokener == nullptr) {
    *stop = text.size();
    *error = json_tokener_error_parse_unexpected;
    return nullptr;
  }
  // The terminator goes to the reader too: a number at the very end is complete only then.
  json_object* parsed = json_tokener_parse_ex(tokener, text.c_str(), static_cast<int>(text.size()) + 1);
  *stop = json_tokener_get_parse_end(tokener);
  *error = json_tokener_get_error(tokener);
  json_tokener_free(tokener);
  return parsed;
}

void Parse(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  std::string text;
  const int32_t converted = JS_ToText(JS_Arg(argc, args, 0), &text);
  if (converted == JS_EXCEPTION) return;
  if (converted != JS_DONE) {
    JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
    return;
  }
  size_t stop = 0;
  json_tokener_error error = json_tokener_success;
  json_object* parsed = Read(text, &stop, &error);
  const int length = static_cast<int>(text.size());
  if (static_cast<int>(stop) < length) {
    json_object_put(parsed);
    char message[128];
    std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input",
                  static_cast<int>(stop));
    JS_ThrowSyntaxError(message);
    return;
  }
  if (error != json_tokener_success) {
    json_object_put(parsed);
    JS_ThrowSyntaxError("JSON.parse - error parsing input data");
    return;
  }
  // The errors and their offsets are those of the text as given; only its values are read again.
  std::string widened;
  if (Json_WidenIntegers(text, &widened)) {
    json_object* exact = Read(widened, &stop, &error);
    if (error == json_tokener_success && stop >= widened.size()) {
      json_object_put(parsed);
      parsed = exact;
    } else {
      json_object_put(exact);
    }
  }
  JS_Temp value;
  ToValue(&value.v, parsed);
  json_object_put(parsed);
  RValue_Assign(result, &value.v);
}

void Stringify(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  JsonWritePath path;
  json_object* tree = Json_FromValue(JS_Arg(argc, args, 0), path);
  // NaN and the infinities have no JSON form: they are written as null, as undefined is.
  JS_SetText(result, Json_Print(tree, true).c_str());
  json_object_put(tree);
}

}  // namespace

json_object* JS_ObjectToJson(TBObjectBase* object, JsonWritePath& path) {
  path.push_back(object);
  // An Array comes out as a JSON array of its elements (holes as null): JSON.parse stores
  // elements as not enumerable, so as an object of enumerable members it would come out empty.
  if (JS_ClassIs(object, "Array")) {
    json_object* out = json_object_new_array();
    TBObjectBase* store = JS_ElementStore(object);
    for (int32_t i = 0; store != nullptr && i < store->slotCount; ++i) {
      json_object_array_add(out, Json_FromValue(&store->slots[i], path));
    }
    path.pop_back();
    return out;
  }
  json_object* out = json_object_new_object();
  std::vector<std::string> names;
  JS_PropertyEnumerator* e = JS_PropertyEnumerator_Create(object, MEMBER_ENUMERABLE);
  JS_Temp name;
  while (JS_PropertyEnumerator_Next(e, &name.v)) names.emplace_back(name.Text());
  JS_PropertyEnumerator_Delete(e);
  for (const std::string& n : names) {
    JS_Temp value;
    JS_GetProperty(object, &value.v, n.c_str());
    json_object_object_add(out, n.c_str(), Json_FromValue(&value.v, path));
  }
  path.pop_back();
  return out;
}

void JS_JSON_Init() {
  TBObjectBase* json = JS_AllocObject(0);
  JS_InitStandardObject(json);
  json->className = "JSON";
  JS_DefineMethod(json, "parse", &Parse, 0);
  JS_DefineMethod(json, "stringify", &Stringify, 0);
  JS_DefineObject(JS_GlobalObject(), "JSON", json, 0);
}
