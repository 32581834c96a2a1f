#pragma once
// The field registry. Each component type and each plain data record lists its fields once
// (GS_FIELDS / GS_RECORD); the loader, the scene dump, Instantiate and the tests all use that
// one table. Methods callable by name (delayed calls, UI bindings) are listed with GS_METHODS.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"

using Json = nlohmann::ordered_json;

class GameObject;
class Component;

// Where a value is being read; every load error names the file, the object path and the field.
struct LoadContext {
    std::string file;         // content path of the file being read
    std::string objectPath;   // "Player/Camera"
    std::string component;    // component type, empty for object-level fields
    std::vector<std::string> fieldStack;
    std::vector<std::string> errors;

    // A reference waiting for the whole file to exist before it is resolved.
    struct PendingRef {
        Handle* target;
        std::string path;
        Object* (*pick)(GameObject&);   // the object itself, its Transform or its component of the wanted type
        std::string expected;           // type name for the message
        std::string where;
        std::string note;               // ends its error: the file whose instance it came from, if any
    };
    std::vector<PendingRef> refs;

    std::string Where() const;
    void Error(const std::string& message);
    bool ok() const { return errors.empty(); }

    struct FieldScope {
        LoadContext& c;
        FieldScope(LoadContext& ctx, std::string name) : c(ctx) { c.fieldStack.push_back(std::move(name)); }
        ~FieldScope() { c.fieldStack.pop_back(); }
    };
};

// How references are written: inside `root` as paths relative to it, elsewhere by handle.
struct SaveContext {
    const GameObject* root = nullptr;
    bool dumpMode = false;    // for reading by people: outside references as absolute paths
};

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const Json& value, LoadContext& ctx)> read;
    std::function<Json(const void* object, SaveContext& ctx)> write;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    // Calls the method with arguments converted from JSON; false with `error` set when they do not fit.
    std::function<bool(void* object, const Json& args, std::string& error)> call;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    void* (*toBase)(void*) = nullptr;      // from this type's object to its base subobject
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    Component* (*create)() = nullptr;     // components only
    bool isComponent = false;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    bool IsA(const TypeInfo& other) const;
    // Reads every field present in `j` (unknown keys are errors unless listed in `skipKeys`).
    void ReadFields(void* object, const Json& j, LoadContext& ctx, const std::vector<std::string>& skipKeys) const;
    Json WriteFields(const void* object, SaveContext& ctx) const;
    bool CallMethod(void* object, std::string_view method, const Json& args, std::string& error) const;
};

class TypeRegistry {
public:
    static void Add(const TypeInfo& info);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

// ---------------------------------------------------------------------------------------------
// Codecs: how each field type is read from and written to JSON.

template <class T, class Enable = void>
struct FieldCodec; // no codec: the type cannot be a field

#define GS_DECLARE_CODEC(T)                                                   \
    template <>                                                               \
    struct FieldCodec<T> {                                                    \
        static void Read(T& v, const Json& j, LoadContext& c);                \
        static Json Write(const T& v, SaveContext& c);                        \
    };
GS_DECLARE_CODEC(int)
GS_DECLARE_CODEC(unsigned)
GS_DECLARE_CODEC(int64_t)
GS_DECLARE_CODEC(float)
GS_DECLARE_CODEC(double)
GS_DECLARE_CODEC(bool)
GS_DECLARE_CODEC(std::string)
GS_DECLARE_CODEC(Vector2)
GS_DECLARE_CODEC(Vector3)
GS_DECLARE_CODEC(Vector4)
GS_DECLARE_CODEC(Quaternion)
GS_DECLARE_CODEC(Color)
#undef GS_DECLARE_CODEC

// Enumerations: by value, or by name when GS_ENUM_NAMES lists them.
using EnumNameList = std::vector<std::pair<std::string, int>>;
namespace gs {
EnumNameList MakeEnumNames(const char* names, std::initializer_list<int> values);
void ReadEnum(int& out, const Json& j, LoadContext& c, const EnumNameList* names);
Json WriteEnum(int v, const EnumNameList* names);
template <class E>
const EnumNameList* EnumNamesOf() {
    if constexpr (requires(E* p) { GsEnumNames(p); }) return &GsEnumNames(static_cast<E*>(nullptr));
    else return nullptr;
}
} // namespace gs

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& v, const Json& j, LoadContext& c) {
        int raw = static_cast<int>(v);
        gs::ReadEnum(raw, j, c, gs::EnumNamesOf<E>());
        v = static_cast<E>(raw);
    }
    static Json Write(const E& v, SaveContext&) { return gs::WriteEnum(static_cast<int>(v), gs::EnumNamesOf<E>()); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(std::vector<T>& v, const Json& j, LoadContext& c) {
        if (!j.is_array()) {
            c.Error("expected a list, got " + j.dump());
            return;
        }
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::FieldScope s(c, "[" + std::to_string(i) + "]");
            FieldCodec<T>::Read(v[i], j[i], c);
        }
    }
    static Json Write(const std::vector<T>& v, SaveContext& c) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldCodec<T>::Write(e, c));
        return a;
    }
};

// References by path. Defined in Scene.h, where GameObject is complete.
template <class T>
Object* GsPickTarget(GameObject& go);
namespace gs {
void ReadRef(Handle& h, const Json& j, LoadContext& c, Object* (*pick)(GameObject&), const char* expected);
Json WriteRef(Handle h, SaveContext& c);
template <class T>
const char* TypeNameOf() {
    if constexpr (requires { T::StaticType(); }) return T::StaticType().name.c_str();
    else return "object";
}
} // namespace gs

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& v, const Json& j, LoadContext& c) {
        gs::ReadRef(v.handleRef(), j, c, &GsPickTarget<T>, gs::TypeNameOf<T>());
    }
    static Json Write(const Ref<T>& v, SaveContext& c) { return gs::WriteRef(v.handle(), c); }
};

// Plain records listed with GS_RECORD nest as JSON objects.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> && requires { T::StaticType(); } &&
                                      !std::is_base_of_v<Object, T>>> {
    static void Read(T& v, const Json& j, LoadContext& c) {
        if (!j.is_object()) {
            c.Error("expected an object, got " + j.dump());
            return;
        }
        T::StaticType().ReadFields(&v, j, c, {});
    }
    static Json Write(const T& v, SaveContext& c) { return T::StaticType().WriteFields(&v, c); }
};

// Assets (templates, controllers, data files) shared read-only: a content path in the data.
template <class T>
using Asset = std::shared_ptr<const T>;
namespace gs {
std::string ReadAssetPath(const Json& j, LoadContext& c);
} // namespace gs
template <class T>
struct FieldCodec<std::shared_ptr<const T>> {
    static void Read(std::shared_ptr<const T>& v, const Json& j, LoadContext& c) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        std::string path = gs::ReadAssetPath(j, c);
        if (path.empty()) return;
        std::string error;
        v = T::LoadAsset(path, error);
        if (!v) c.Error(error);
    }
    static Json Write(const std::shared_ptr<const T>& v, SaveContext&) {
        return v ? Json(v->assetPath) : Json(nullptr);
    }
};

// ---------------------------------------------------------------------------------------------
// Building the tables.

namespace gs {
std::vector<std::string> SplitNames(const char* names);

template <class T, class M>
FieldInfo MakeField(std::string name, M T::*member) {
    FieldInfo f;
    f.name = name;
    f.read = [member, name](void* o, const Json& j, LoadContext& c) {
        LoadContext::FieldScope s(c, name);
        FieldCodec<M>::Read(static_cast<T*>(o)->*member, j, c);
    };
    f.write = [member](const void* o, SaveContext& c) { return FieldCodec<M>::Write(static_cast<const T*>(o)->*member, c); };
    return f;
}

template <class T, class... M>
std::vector<FieldInfo> MakeFields(const char* names, M T::*... members) {
    auto n = SplitNames(names);
    std::vector<FieldInfo> out;
    size_t i = 0;
    (out.push_back(MakeField<T>(n[i++], members)), ...);
    return out;
}

template <class A>
bool ConvertArg(const Json& j, A& out) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (j.is_boolean()) { out = j.get<bool>(); return true; }
        if (j.is_number_integer()) { out = j.get<int>() != 0; return true; }
        return false;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        if (!j.is_number_integer()) return false;
        out = static_cast<D>(j.get<int64_t>());
        return true;
    } else if constexpr (std::is_floating_point_v<D>) {
        if (!j.is_number()) return false;
        out = j.get<D>();
        return true;
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    } else {
        static_assert(sizeof(D) == 0, "method arguments callable by name are bool, numbers, enums or text");
    }
}

template <class T, class R, class... A>
MethodInfo MakeMethod(std::string name, R (T::*method)(A...)) {
    MethodInfo m;
    m.name = name;
    m.arity = sizeof...(A);
    m.call = [method, name](void* o, const Json& args, std::string& error) -> bool {
        Json list = args.is_array() ? args : (args.is_null() ? Json::array() : Json::array({args}));
        if (list.size() != sizeof...(A)) {
            error = name + " takes " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(list.size());
            return false;
        }
        std::tuple<std::decay_t<A>...> values;
        bool ok = true;
        size_t i = 0;
        std::apply([&](auto&... v) { ((ok = ok && ConvertArg(list[i++], v)), ...); }, values);
        if (!ok) {
            error = name + ": argument does not fit its type: " + list.dump();
            return false;
        }
        std::apply([&](auto&... v) { (static_cast<T*>(o)->*method)(v...); }, values);
        return true;
    };
    return m;
}

template <class T, class... M>
std::vector<MethodInfo> MakeMethods(const char* names, M... methods) {
    auto n = SplitNames(names);
    std::vector<MethodInfo> out;
    size_t i = 0;
    (out.push_back(MakeMethod<T>(n[i++], methods)), ...);
    return out;
}

template <class T>
Component* CreateComponent() { return new T(); }

template <class T>
TypeInfo MakeType(const char* typeName, bool component, const TypeInfo* base, void* (*toBase)(void*),
                  std::vector<FieldInfo> fields) {
    TypeInfo t;
    t.name = typeName;
    t.base = base;
    t.toBase = toBase;
    t.fields = std::move(fields);
    if constexpr (requires { T::StaticMethods(); }) t.methods = T::StaticMethods();
    t.isComponent = component;
    if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        t.create = &CreateComponent<T>;
    return t;
}

template <class T>
struct TypeRegistrar {
    TypeRegistrar() { TypeRegistry::Add(T::StaticType()); }
};

template <class D, class B>
void* UpCast(void* p) { return static_cast<B*>(static_cast<D*>(p)); }
} // namespace gs

// ---------------------------------------------------------------------------------------------
// The macros. Put GS_FIELDS at the end of a component's class body; it leaves access public.

#define GS_PARENS ()
#define GS_EXPAND(...) GS_EXPAND4(GS_EXPAND4(GS_EXPAND4(GS_EXPAND4(__VA_ARGS__))))
#define GS_EXPAND4(...) GS_EXPAND3(GS_EXPAND3(GS_EXPAND3(GS_EXPAND3(__VA_ARGS__))))
#define GS_EXPAND3(...) GS_EXPAND2(GS_EXPAND2(GS_EXPAND2(GS_EXPAND2(__VA_ARGS__))))
#define GS_EXPAND2(...) GS_EXPAND1(GS_EXPAND1(GS_EXPAND1(GS_EXPAND1(__VA_ARGS__))))
#define GS_EXPAND1(...) __VA_ARGS__
#define GS_FOR_EACH(macro, T, ...) __VA_OPT__(GS_EXPAND(GS_FOR_EACH_HELPER(macro, T, __VA_ARGS__)))
#define GS_FOR_EACH_HELPER(macro, T, a1, ...) macro(T, a1) __VA_OPT__(GS_FOR_EACH_AGAIN GS_PARENS(macro, T, __VA_ARGS__))
#define GS_FOR_EACH_AGAIN() GS_FOR_EACH_HELPER
#define GS_MEMBER_PTR(T, m) , &T::m
#define GS_ENUM_VALUE(E, v) , static_cast<int>(E::v)

#define GS_TYPE_BODY(T, component, baseInfo, toBase, ...) GS_TYPE_BODY_NAMED(T, #T, component, baseInfo, toBase, __VA_ARGS__)
#define GS_TYPE_BODY_NAMED(T, name, component, baseInfo, toBase, ...)                                         \
public:                                                                                                      \
    static const ::TypeInfo& StaticType() {                                                                  \
        static const ::TypeInfo info = ::gs::MakeType<T>(                                                    \
            name, component, baseInfo, toBase,                                                               \
            ::gs::MakeFields<T>(#__VA_ARGS__ GS_FOR_EACH(GS_MEMBER_PTR, T, __VA_ARGS__)));                   \
        return info;                                                                                         \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    inline static const ::gs::TypeRegistrar<T> gsRegistrar_{};                                               \
                                                                                                             \
public:

// A component: its fields, and its type name for the loader.
#define GS_FIELDS(T, ...)                                                      \
    GS_TYPE_BODY(T, true, nullptr, nullptr, __VA_ARGS__)                      \
    const ::TypeInfo& GetType() const override { return StaticType(); }

// A component that inherits the fields of another component.
#define GS_FIELDS_BASE(T, Base, ...)                                                             \
    GS_TYPE_BODY(T, true, &Base::StaticType(), (&::gs::UpCast<T, Base>), __VA_ARGS__)           \
    const ::TypeInfo& GetType() const override { return StaticType(); }

// A plain data record (level data, catalogues): fields with defaults, nested in JSON objects.
#define GS_RECORD(T, ...) GS_TYPE_BODY(T, false, nullptr, nullptr, __VA_ARGS__)

// A plain data record registered under another name than its C++ one: a record that its owner
// offers as a nested type (`using WavePoses = ::WavePoses;`) keeps the owner's name in messages.
#define GS_RECORD_NAMED(T, name, ...) GS_TYPE_BODY_NAMED(T, name, false, nullptr, nullptr, __VA_ARGS__)

// A plain data record that inherits the fields of another record. (The cast is in parentheses
// so that the comma of its template arguments does not split the macro's arguments.)
#define GS_RECORD_BASE(T, Base, ...) \
    GS_TYPE_BODY(T, false, &Base::StaticType(), (&::gs::UpCast<T, Base>), __VA_ARGS__)

// Methods callable by name, with bool, number, enum or text arguments.
#define GS_METHODS(T, ...)                                                                          \
    static std::vector<::MethodInfo> StaticMethods() {                                              \
        return ::gs::MakeMethods<T>(#__VA_ARGS__ GS_FOR_EACH(GS_MEMBER_PTR, T, __VA_ARGS__));       \
    }

// Names for an enumeration's values; put it after the enumeration, at namespace scope.
#define GS_ENUM_NAMES(E, ...)                                                                      \
    inline const EnumNameList& GsEnumNames(E*) {                                                   \
        static const EnumNameList names =                                                          \
            ::gs::MakeEnumNames(#__VA_ARGS__, {0 GS_FOR_EACH(GS_ENUM_VALUE, E, __VA_ARGS__)});     \
        return names;                                                                              \
    }

// ---------------------------------------------------------------------------------------------
// Data files: one record read from a JSON object under content/. Fields missing from the file
// keep the record's defaults. False with `error` naming the file and every bad field (one
// line each); the record may then be partly filled and should be dropped.
bool LoadRecordFile(const std::string& path, const TypeInfo& type, void* record, std::string& error);

namespace gs {
inline std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}
} // namespace gs

// The usual body of a data asset's `LoadAsset`: a fresh record read from its file, or nullptr
// with `error` set. T is a GS_RECORD with a `std::string assetPath` member that is not a field.
// When T has `static void CheckAsset(const T&, LoadContext&)`, it runs on the read record and
// any error it reports refuses the asset (for faults no single field shows, such as an empty
// slot in a list of files).
template <class T>
Asset<T> LoadRecordAsset(const std::string& path, std::string& error) {
    auto record = std::make_shared<T>();
    if (!LoadRecordFile(path, T::StaticType(), record.get(), error)) return nullptr;
    record->assetPath = path;
    if constexpr (requires(LoadContext& c) { T::CheckAsset(*record, c); }) {
        LoadContext ctx;
        ctx.file = path;
        T::CheckAsset(*record, ctx);
        if (!ctx.ok()) {
            error = gs::JoinLines(ctx.errors);
            return nullptr;
        }
    }
    return record;
}
