// Field values read from and written to JSON: every codec's accepted forms, its errors, and
// where the messages say the problem is.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/Fields.h"
#include "platform/Scene.h"

namespace codec_test {
// The values are 0, 5 and 6. The gap from 1 to 4 lets the tests offer a number that fits the type
// but belongs to no entry.
enum class Mood { Calm, Angry = 5, Frenzied };
// Listing the names is what lets this enumeration be read and written as text; Plain has no such
// list and accepts numbers only.
GS_ENUM_NAMES(Mood, Calm, Angry, Frenzied)
enum class Plain { A, B };

// The initial values matter: a field missing from the JSON keeps whatever the record already
// holds.
struct WaveRecord {
    int count = 3;
    std::string kind = "walker";
    std::vector<float> delays;
    GS_RECORD(WaveRecord, count, kind, delays)
};

class CodecBase : public Behaviour {
public:
    int armour = 1;
    GS_FIELDS(CodecBase, armour)
};
class CodecDerived : public CodecBase {
public:
    float speed = 2;
    // Adds times multiplied by the text's length, so a test can tell from shouts that both
    // arguments arrived: 2 and "boo" give 6.
    void Shout(int times, std::string what) { shouts += times * static_cast<int>(what.size()); }
    void Calm() { shouts = 0; }
    int shouts = 0;
    GS_METHODS(CodecDerived, Shout, Calm)
    GS_FIELDS_BASE(CodecDerived, CodecBase, speed)
};
} // namespace codec_test

namespace {
using namespace codec_test;

// Reads `text` into `v`; returns the first error, or "" when it was accepted.
template <class T>
std::string Read(T& v, const std::string& text) {
    // A fresh context for each read keeps errors from mixing between calls. Only the first is
    // returned, so tests that expect several build their own context. Text that is not JSON at all
    // throws in the parser before any codec runs.
    LoadContext c;
    c.file = "data/test.json";
    FieldCodec<T>::Read(v, Json::parse(text), c);
    return c.errors.empty() ? "" : c.errors.front();
}

template <class T>
Json Write(const T& v) {
    SaveContext s;
    return FieldCodec<T>::Write(v, s);
}

// For a rejected row value is unused and error holds a part of the expected message; for an
// accepted row error stays unused.
struct IntCase {
    const char* json;
    bool ok;
    int value;
    const char* error;
};

TEST(FieldCodecsTest, Integers) {
    // A number with a zero fraction such as 3.0 counts as an integer, while 3.5 does not. The
    // large values sit on the limits of int and one step beyond them.
    for (const IntCase& c : {IntCase{"42", true, 42, ""}, IntCase{"-7", true, -7, ""}, IntCase{"3.0", true, 3, ""},
                             IntCase{"2147483647", true, INT_MAX, ""}, IntCase{"-2147483648", true, INT_MIN, ""},
                             IntCase{"2147483648", false, 0, "value out of range"},
                             IntCase{"-2147483649", false, 0, "value out of range"},
                             IntCase{"18446744073709551615", false, 0, "value out of range"},
                             IntCase{"3.5", false, 0, "expected an integer, got 3.5"},
                             IntCase{"\"3\"", false, 0, "expected an integer"},
                             IntCase{"true", false, 0, "expected an integer"}}) {
        SCOPED_TRACE(c.json);
        // 11 is the expected result of no row, so finding it afterwards shows that nothing was
        // written.
        int v = 11;
        std::string error = Read(v, c.json);
        if (c.ok) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(v, c.value);
            EXPECT_EQ(Write(v), Json(c.value));
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(v, 11) << "a rejected value leaves the field alone";
        }
    }
    unsigned u = 1;
    // Must be refused, since a plain conversion would wrap -1 to 4294967295.
    EXPECT_NE(Read(u, "-1"), "");
    EXPECT_EQ(Read(u, "4294967295"), "");
    EXPECT_EQ(u, 4294967295u);
    int64_t big = 0;
    // This is 2^53 + 1, which a double cannot hold, so a detour through floating point would lose
    // the last digit.
    EXPECT_EQ(Read(big, "9007199254740993"), "");
    EXPECT_EQ(big, 9007199254740993);
}

TEST(FieldCodecsTest, NumbersTextAndSwitches) {
    float f = 0;
    EXPECT_EQ(Read(f, "3"), "");
    EXPECT_FLOAT_EQ(f, 3);
    EXPECT_EQ(Read(f, "-0.25"), "");
    EXPECT_FLOAT_EQ(f, -0.25f);
    // The largest float is about 3.4e38, so 1e39 does not fit, yet the same text is fine for the
    // double below.
    EXPECT_NE(Read(f, "1e39").find("value out of range"), std::string::npos);
    EXPECT_NE(Read(f, "\"fast\"").find("expected a number"), std::string::npos);
    double d = 0;
    EXPECT_EQ(Read(d, "1e39"), "");
    bool b = false;
    EXPECT_EQ(Read(b, "true"), "");
    EXPECT_TRUE(b);
    EXPECT_NE(Read(b, "1").find("expected true or false"), std::string::npos);
    std::string s;
    EXPECT_EQ(Read(s, "\"Fire2\""), "");
    EXPECT_EQ(s, "Fire2");
    EXPECT_NE(Read(s, "5").find("expected a text"), std::string::npos);
}

TEST(FieldCodecsTest, VectorsAsListsOrByAxis) {
    Vector3 v{1, 2, 3};
    EXPECT_EQ(Read(v, "[4, 5, 6]"), "");
    EXPECT_EQ(v, Vector3(4, 5, 6));
    EXPECT_EQ(Read(v, R"({"x": 7, "z": 9})"), "");
    EXPECT_EQ(v, Vector3(7, 5, 9)) << "missing axes keep their value";
    EXPECT_EQ(Write(v), Json::parse("[7.0, 5.0, 9.0]"));
    // Some of these start with a usable number, so the unchanged vector shows that a partly good
    // value is not half applied.
    for (const char* bad : {"[1, 2]", "[1, \"2\", 3]", "5", R"({"x": 1, "q": 2})", R"({"x": "1"})"}) {
        SCOPED_TRACE(bad);
        Vector3 before = v;
        EXPECT_NE(Read(v, bad).find("expected a vector [x, y, z]"), std::string::npos);
        EXPECT_EQ(v, before);
    }
    Vector2 v2;
    EXPECT_EQ(Read(v2, "[1, 2]"), "");
    EXPECT_EQ(v2, Vector2(1, 2));
    Vector4 v4;
    EXPECT_EQ(Read(v4, "[1, 2, 3, 4]"), "");
    EXPECT_EQ(v4, Vector4(1, 2, 3, 4));
}

TEST(FieldCodecsTest, RotationsAreEulerDegrees) {
    Quaternion q;
    EXPECT_EQ(Read(q, "[0, 90, 0]"), "");
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
    // its absolute value covers both.
    EXPECT_NEAR(std::abs(glm::dot(q, Math::Euler(0, 90, 0))), 1, 1e-6);
    EXPECT_EQ(Write(q), Json::parse("[0.0, 90.0, 0.0]"));
    // Four numbers are refused, so a raw quaternion cannot be taken for angles.
    EXPECT_NE(Read(q, "[1, 2, 3, 4]").find("Euler angles"), std::string::npos);
}

TEST(FieldCodecsTest, Colours) {
    struct Case {
        const char* json;
        Color expected;
    };
    // Without an alpha part a colour is opaque. In the eight-digit form the last pair is alpha: 80
    // in hexadecimal is 128, giving 128 / 255.
    for (const Case& c : {Case{R"("#ff0000")", {1, 0, 0, 1}}, Case{R"("#00ff0080")", {0, 1, 0, 128 / 255.0f}},
                          Case{"[1, 0.5, 0]", {1, 0.5f, 0, 1}}, Case{"[0, 0, 0, 0]", {0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.json);
        Color col;
        EXPECT_EQ(Read(col, c.json), "");
        EXPECT_EQ(col, c.expected);
    }
    // Covers channels below 0 and above 1, a wrong digit count, colour names, non-hexadecimal
    // digits, too few channels and a bare number.
    for (const char* bad : {"[1.5, 0, 0]", "[0, -0.1, 0]", R"("#ff00")", R"("red")", R"("#gg0000")", "[1, 0]", "3"}) {
        SCOPED_TRACE(bad);
        Color col = Color::Black();
        EXPECT_NE(Read(col, bad), "");
        EXPECT_EQ(col, Color::Black());
    }
    Color col;
    EXPECT_NE(Read(col, "[1.5, 0, 0]").find("value out of range: colour channels are 0 to 1"), std::string::npos);
    EXPECT_EQ(Write(Color(1, 0, 0.5f, 1)), Json::parse("[1.0, 0.0, 0.5, 1.0]"));
}

TEST(FieldCodecsTest, EnumsByNameOrListedValue) {
    Mood m = Mood::Calm;
    EXPECT_EQ(Read(m, R"("Angry")"), "");
    EXPECT_EQ(m, Mood::Angry);
    // Frenzied follows Angry = 5, so its number is 6. It is still written back by name.
    EXPECT_EQ(Read(m, "6"), "");
    EXPECT_EQ(m, Mood::Frenzied);
    EXPECT_EQ(Write(m), Json("Frenzied"));
    std::string error = Read(m, R"("Sad")");
    EXPECT_NE(error.find("\"Sad\" is not one of: Calm, Angry, Frenzied"), std::string::npos) << error;
    error = Read(m, "2");
    EXPECT_NE(error.find("value out of range: 2 is not one of the enumeration's values"), std::string::npos) << error;
    // This is 2^32 + 5, which cut down to 32 bits would become 5 and pass as Angry.
    EXPECT_NE(Read(m, "4294967301"), "") << "too big for an enumeration, not wrapped onto 5";
    EXPECT_EQ(m, Mood::Frenzied);
    Plain p = Plain::A;
    EXPECT_EQ(Read(p, "1"), "");
    EXPECT_EQ(p, Plain::B);
    EXPECT_NE(Read(p, R"("B")").find("expected a number"), std::string::npos) << "no names listed";
}

TEST(FieldCodecsTest, ListsNameTheFailingElement) {
    // Starts with an element so that the next read shows the list is replaced, not added to.
    std::vector<int> list = {9};
    EXPECT_EQ(Read(list, "[1, 2, 3]"), "");
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Read(list, "[]"), "");
    EXPECT_TRUE(list.empty());
    LoadContext c;
    c.file = "data/waves.json";
    c.objectPath = "Spawner";
    c.component = "WaveSpawner";
    {
        // The scope adds its field name to the error path only while it lives, hence the block
        // around it. The list codec appends the index itself, so "two" at position 1 is reported
        // as counts[1].
        LoadContext::FieldScope s(c, "counts");
        FieldCodec<std::vector<int>>::Read(list, Json::parse(R"([1, "two", 3])"), c);
    }
    ASSERT_EQ(c.errors.size(), 1u);
    EXPECT_EQ(c.errors[0],
              "data/waves.json: object \"Spawner\", component WaveSpawner, field \"counts[1]\": expected an integer, got "
              "\"two\"");
    EXPECT_NE(Read(list, "5").find("expected a list"), std::string::npos);
}

TEST(FieldCodecsTest, RecordsKeepDefaultsForMissingFields) {
    WaveRecord w;
    // kind is absent and keeps its default, yet writing puts out every field, defaults included.
    EXPECT_EQ(Read(w, R"({"count": 8, "delays": [0.5, 1]})"), "");
    EXPECT_EQ(w.count, 8);
    EXPECT_EQ(w.kind, "walker");
    EXPECT_EQ(w.delays, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(Write(w), Json::parse(R"({"count": 8, "kind": "walker", "delays": [0.5, 1.0]})"));

    LoadContext c;
    c.file = "data/level.json";
    {
        LoadContext::FieldScope s(c, "waves");
        // Scopes nest in order of declaration: waves, then [0], then the record's own field, which
        // together read waves[0].count.
        LoadContext::FieldScope i(c, "[0]");
        FieldCodec<WaveRecord>::Read(w, Json::parse(R"({"count": "x", "speed": 2})"), c);
    }
    // Reading goes on after the first bad field, so one pass reports both the wrong type and the
    // unknown name.
    ASSERT_EQ(c.errors.size(), 2u);
    EXPECT_EQ(c.errors[0], "data/level.json, field \"waves[0].count\": expected an integer, got \"x\"");
    EXPECT_EQ(c.errors[1], "data/level.json, field \"waves[0].speed\": WaveRecord has no field \"speed\"");
    EXPECT_NE(Read(w, "[1]").find("expected an object"), std::string::npos);
}

TEST(FieldCodecsTest, ReferencesWaitForTheWholeFile) {
    Ref<GameObject> r;
    LoadContext c;
    c.file = "scenes/x.json";
    FieldCodec<Ref<GameObject>>::Read(r, Json("Player/Camera"), c);
    // The read only notes the path and the address of the handle to fill, because the named object
    // may come later in the file. The reference must therefore stay at the same address until the
    // paths are resolved.
    ASSERT_EQ(c.refs.size(), 1u);
    EXPECT_EQ(c.refs[0].path, "Player/Camera");
    EXPECT_EQ(c.refs[0].target, &r.handleRef());
    EXPECT_TRUE(c.ok());
    // Both forms mean no object: they are accepted without error and leave the handle empty.
    for (const char* empty : {"null", "\"\""}) {
        LoadContext e;
        EXPECT_EQ(Read(r, empty), "");
        EXPECT_FALSE(r.handle());
    }
    EXPECT_NE(Read(r, "5").find("expected a reference path"), std::string::npos);
    EXPECT_NE(Read(r, R"({"$handle": ["a", 1]})"), "") << "a malformed handle is an error, not a crash";
    EXPECT_NE(Read(r, R"({"$handle": [1]})"), "");
}

TEST(FieldCodecsTest, DerivedComponentsReadTheirBaseFields) {
    const TypeInfo& type = CodecDerived::StaticType();
    EXPECT_EQ(TypeRegistry::Find("CodecDerived"), &type);
    EXPECT_TRUE(type.IsA(CodecBase::StaticType()));
    EXPECT_FALSE(CodecBase::StaticType().IsA(type));
    // The lookup on the derived type also reaches fields declared by its base.
    ASSERT_NE(type.FindField("armour"), nullptr);
    CodecDerived d;
    LoadContext c;
    c.file = "f.json";
    // The last argument lists keys that are not fields. Without it, "type" would be reported as
    // unknown, as "speed" was for the record above.
    type.ReadFields(&d, Json::parse(R"({"type": "CodecDerived", "armour": 4, "speed": 6})"), c, {"type"});
    EXPECT_TRUE(c.ok()) << c.errors.front();
    EXPECT_EQ(d.armour, 4);
    EXPECT_FLOAT_EQ(d.speed, 6);
    SaveContext s;
    EXPECT_EQ(type.WriteFields(&d, s), Json::parse(R"({"armour": 4, "speed": 6.0})"));
}

TEST(FieldCodecsTest, MethodsCallableByNameCheckTheirArguments) {
    const TypeInfo& type = CodecDerived::StaticType();
    CodecDerived d;
    std::string error;
    EXPECT_TRUE(type.CallMethod(&d, "Shout", Json::parse(R"([2, "boo"])"), error)) << error;
    EXPECT_EQ(d.shouts, 6);
    EXPECT_FALSE(type.CallMethod(&d, "Shout", Json::parse("[2]"), error));
    EXPECT_EQ(error, "Shout takes 2 argument(s), got 1");
    // Arguments are held to their types: the text "2" is not turned into the number 2.
    EXPECT_FALSE(type.CallMethod(&d, "Shout", Json::parse(R"(["2", "boo"])"), error));
    EXPECT_NE(error.find("does not fit"), std::string::npos);
    EXPECT_FALSE(type.CallMethod(&d, "Whisper", Json::array(), error));
    EXPECT_EQ(error, "CodecDerived has no method \"Whisper\" callable by name");
    // A method without parameters can be called with a null value in place of an empty list.
    EXPECT_TRUE(type.CallMethod(&d, "Calm", Json(), error));
    EXPECT_EQ(d.shouts, 0);
}

TEST(FieldCodecsTest, AssetsAreContentPaths) {
    Asset<Prefab> p;
    EXPECT_NE(Read(p, "5").find("expected a content path"), std::string::npos);
    // Null is a valid way to leave an asset unset, while a path to a missing file is reported
    // during the read itself.
    EXPECT_EQ(Read(p, "null"), "");
    EXPECT_FALSE(p);
    std::string error = Read(p, R"("prefabs/none-such.json")");
    EXPECT_NE(error.find("prefabs/none-such.json: file not found"), std::string::npos) << error;
}
} // namespace
