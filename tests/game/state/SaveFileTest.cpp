/*
 * Checks how game settings are encoded, decoded, judged and stored on disk. A hand-written
 * 479-byte message anchors both directions: the encoder must produce it, the decoder must read it,
 * and many damaged inputs are made by patching it at known offsets. A small builder produces the
 * other messages, which feed tables of accepted and rejected cases. The rule tests skip the bytes
 * and hand ready load results to planLoad, while the disk tests run the chain from file to plan
 * and back in a folder of their own. The fixture must stay defined above the tables that copy it
 * during static initialisation.
 */
#include "game/state/SaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace voltikon::game {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Adds neither a length prefix nor a terminator, so a caller that needs the format's length byte
// writes it first, as the fixture does with 8 before "SaveData".
Bytes chars(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// A count of zero gives an empty result. The fixture uses it for the 57 unfinished slots, 57 * 4 =
// 228 bytes.
Bytes repeat(const Bytes& unit, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// Lets one literal mix raw byte lists with text from chars(). The parts are joined with nothing
// between them, so the position of a field is the sum of the sizes before it.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Bit-exact comparison, so that NaN payloads and -0 count.
bool sameBits(const SaveData& a, const SaveData& b) {
    // memcpy reads the float's bits without breaking the aliasing rules. With == a NaN would
    // differ from itself and -0 would equal 0, and both would give the wrong answer here.
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    };
    if (bits(a.saveVersion) != bits(b.saveVersion) || a.actualLanguage != b.actualLanguage ||
        bits(a.actualMusicVolume) != bits(b.actualMusicVolume) ||
        bits(a.actualSfxVolume) != bits(b.actualSfxVolume) || a.timerVisible != b.timerVisible)
        return false;
    for (std::size_t i = 0; i < a.levelRecord.size(); ++i) {
        if (bits(a.levelRecord[i]) != bits(b.levelRecord[i])) return false;
    }
    return true;
}

// ---- The hand-built fixture ----------------------------------------------------------------------------

// Language 5, music 0.25, effects 0.75, timer shown; slot 0 took 1.5 s, slot 1 exactly 0 s, slot 2 12.75 s,
// the other 57 never finished. Values chosen to be exact in binary so the bytes can be written by hand.
SaveData fixtureData() {
    SaveData d;
    d.saveVersion = 0.5f;
    d.actualLanguage = 5;
    d.actualMusicVolume = 0.25f;
    d.actualSfxVolume = 0.75f;
    d.timerVisible = true;
    // -1 marks a level that was never finished, so it has to stay distinct from slot 1, whose time
    // of exactly 0 s is a real result.
    d.levelRecord.fill(-1.0f);
    d.levelRecord[0] = 1.5f;
    d.levelRecord[1] = 0.0f;
    d.levelRecord[2] = 12.75f;
    return d;
}

// Has to be defined before kFixture: repeat() reads it while kFixture is being initialised, and
// globals in one source file are initialised from top to bottom.
const Bytes kMinusOne = {0x00, 0x00, 0x80, 0xBF}; // -1.0f

// Numbers are little-endian, so 0.5f, with bits 0x3F000000, is written 00 00 00 3F. The sizes add
// up as 17 header + 69 library + 120 class record + 22 member values + 10 array head + 240 slots +
// 1 end = 479 bytes. Each name has its length in the byte before it, and changing a name means
// changing that byte and the offsets below.
const Bytes kFixture = concat({
    // 1. SerializationHeaderRecord
    {0x00,                   // RecordType 0
     0x01, 0x00, 0x00, 0x00, // RootId 1
     0xFF, 0xFF, 0xFF, 0xFF, // HeaderId -1
     0x01, 0x00, 0x00, 0x00, // MajorVersion 1
     0x00, 0x00, 0x00, 0x00, // MinorVersion 0
     // 2. BinaryLibrary
     0x0C,                   // RecordType 12
     0x02, 0x00, 0x00, 0x00, // LibraryId 2
     63},                    // LibraryName: 63 bytes
    chars("Voltikon, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"),
    // 3. ClassWithMembersAndTypes
    {0x05,                   // RecordType 5
     0x01, 0x00, 0x00, 0x00, // ObjectId 1
     8},
    chars("SaveData"),
    {0x06, 0x00, 0x00, 0x00, // MemberCount 6
     11},
    chars("saveVersion"),
    {14},
    chars("actualLanguage"),
    {17},
    chars("actualMusicVolume"),
    {15},
    chars("actualSfxVolume"),
    {12},
    chars("timerVisible"),
    {11},
    chars("levelRecord"),
    {0x00, 0x00, 0x00, 0x00, 0x00, // BinaryTypeEnum Primitive x5
     0x07,                         // PrimitiveArray
     0x0B, 0x08, 0x0B, 0x0B, 0x01, // Single, Int32, Single, Single, Boolean
     0x0B,                         // array of Single
     0x02, 0x00, 0x00, 0x00,       // LibraryId 2
     // 3a. member values
     0x00, 0x00, 0x00, 0x3F, // saveVersion 0.5
     0x05, 0x00, 0x00, 0x00, // actualLanguage 5
     0x00, 0x00, 0x80, 0x3E, // actualMusicVolume 0.25
     0x00, 0x00, 0x40, 0x3F, // actualSfxVolume 0.75
     0x01,                   // timerVisible true
     0x09,                   // MemberReference
     0x03, 0x00, 0x00, 0x00, // IdRef 3
     // 4. ArraySinglePrimitive
     0x0F,                    // RecordType 15
     0x03, 0x00, 0x00, 0x00,  // ObjectId 3
     0x3C, 0x00, 0x00, 0x00,  // Length 60
     0x0B,                    // Single
     0x00, 0x00, 0xC0, 0x3F,  // slot 0: 1.5
     0x00, 0x00, 0x00, 0x00,  // slot 1: 0
     0x00, 0x00, 0x4C, 0x41}, // slot 2: 12.75
    repeat(kMinusOne, 57),    // slots 3 to 59: -1
    // 5. MessageEnd
    {0x0B},
});

// Offsets into the fixture, from the layout above: 17 header + 69 library + 120 class record.
constexpr std::size_t kVersionAt = 206;
// The six member values take 4 + 4 + 4 + 4 + 1 + 5 = 22 bytes, so the array record starts at 228.
// Its type byte and object id take 5 more, which puts the length at 233. Tests that replace the
// record type itself use this offset minus 5.
constexpr std::size_t kArrayLengthAt = 206 + 22 + 5;
// Type byte, id, length and element type make 10 bytes, so slot 0 is at 238 and slot i at 238 + 4
// * i.
constexpr std::size_t kRecordsAt = 206 + 22 + 10;

// Overwrites in place and never changes the length, so at + with.size() must not go past the end.
// The message is taken by value, which leaves the shared fixture untouched for the next case.
Bytes patched(Bytes bytes, std::size_t at, const Bytes& with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

// Guards the patched cases further down: if the layout shifted, they would damage some other field
// and could still be rejected, for the wrong reason.
TEST(SaveFileFixture, OffsetsPointWhereTheCommentsSay) {
    // ASSERT rather than EXPECT, because the checks below index by offset and would read outside
    // the vector if it were too short.
    ASSERT_EQ(kFixture.size(), 479u);
    EXPECT_EQ(Bytes(kFixture.begin() + kVersionAt, kFixture.begin() + kVersionAt + 4),
              (Bytes{0x00, 0x00, 0x00, 0x3F}));
    EXPECT_EQ(kFixture[kArrayLengthAt], 0x3C);
    EXPECT_EQ(Bytes(kFixture.begin() + kRecordsAt, kFixture.begin() + kRecordsAt + 4),
              (Bytes{0x00, 0x00, 0xC0, 0x3F}));
}

// ---- A message builder for variants the game's writer never produces ----------------------------------

struct Msg {
    Bytes b;
    Msg& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // Writes the lowest byte first. The cast to unsigned comes before the shift so that a negative
    // number is handled as plain bits: -1 becomes FF FF FF FF.
    Msg& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // Sends the float's bit pattern through i32, so both share one byte order. 1.0f has the bits
    // 0x3F800000 and is written 00 00 80 3F.
    Msg& f32(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return i32(static_cast<std::int32_t>(u));
    }
    // The format stores a length seven bits at a time and uses the top bit for "more follows". Up
    // to 127 a single byte is enough; a longer string would need a second one, so it throws
    // instead of writing a wrong prefix. Tests that want a longer or broken prefix write its bytes
    // with u8().
    Msg& str(std::string_view s) {
        if (s.size() >= 0x80) throw std::logic_error("builder writes one-byte lengths only");
        u8(static_cast<std::uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Writes 17 bytes: record type, root id, header id -1 and version 1.0. The root id decides
    // which object the decoder must return, so it has to match the id given to the SaveData class
    // unless a mismatch is the point of the test.
    Msg& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    Msg& library(std::int32_t id, std::string_view name = "Elsewhere") { return u8(12).i32(id).str(name); }
    Msg& end() { return u8(11); }
    Msg& floats(int count, float value) {
        for (int i = 0; i < count; ++i)
            f32(value);
        return *this;
    }
    // ArraySinglePrimitive of Single: slot i holds i, so a test can see which entries were taken.
    Msg& recordArray(std::int32_t id, int length) {
        u8(15).i32(id).i32(length).u8(11);
        for (int i = 0; i < length; ++i)
            f32(static_cast<float>(i));
        return *this;
    }
};

// What the decoder yields for the builder's typical SaveData: slot i holds i.
SaveData builtData() {
    SaveData d;
    d.saveVersion = 0.5f;
    d.actualLanguage = 2;
    d.actualMusicVolume = 0.5f;
    d.actualSfxVolume = 1.0f;
    d.timerVisible = false;
    for (int i = 0; i < kNumberOfLevels; ++i)
        d.levelRecord[static_cast<std::size_t>(i)] = static_cast<float>(i);
    return d;
}

// One class member as the format sees it: a kind byte, an extra type byte and a function that
// writes the value. Keeping the value as a function lets typedClass() emit it later, after the
// type tables, and lets a test put a whole record in its place.
struct Member {
    std::string name;
    std::uint8_t binaryType;
    std::uint8_t info;
    std::function<void(Msg&)> value;
};

// Language is at index 1, the timer at 4 and the records at 5. Other tests replace members by
// these positions, so a new order here would make them change the wrong member.
std::vector<Member> saveDataMembers(std::function<void(Msg&)> levelRecordValue) {
    return {
        {"saveVersion", 0, 11, [](Msg& m) { m.f32(0.5f); }},
        {"actualLanguage", 0, 8, [](Msg& m) { m.i32(2); }},
        {"actualMusicVolume", 0, 11, [](Msg& m) { m.f32(0.5f); }},
        {"actualSfxVolume", 0, 11, [](Msg& m) { m.f32(1.0f); }},
        {"timerVisible", 0, 1, [](Msg& m) { m.u8(0); }},
        {"levelRecord", 7, 11, std::move(levelRecordValue)},
    };
}

// Writes a reference by id. The object it names may come later in the message, which is the usual
// case here: the class is written first and its array after it.
auto refTo(std::int32_t id) {
    return [id](Msg& m) { m.u8(9).i32(id); };
}

// ClassWithMembersAndTypes with the given members and their values.
Msg& typedClass(Msg& m, std::int32_t id, std::string_view name, const std::vector<Member>& members,
                std::int32_t library = 2) {
    // The format goes column by column: all names, then all kinds, then the extra type bytes, then
    // the library id, and only then the values. That is why the same list is walked four times.
    m.u8(5).i32(id).str(name).i32(static_cast<std::int32_t>(members.size()));
    for (const auto& mem : members)
        m.str(mem.name);
    for (const auto& mem : members)
        m.u8(mem.binaryType);
    for (const auto& mem : members) {
        // Only kinds 0 (primitive) and 7 (primitive array) carry an element type byte. For 1, 2
        // and 5, used by the unrelated class below, nothing may be written, or each later field
        // would be read one byte off.
        if (mem.binaryType == 0 || mem.binaryType == 7) m.u8(mem.info);
    }
    m.i32(library);
    for (const auto& mem : members)
        mem.value(m);
    return m;
}

// The usual shape: header, library 2, SaveData 1 referencing array 3, the array, end.
Bytes usualMessage(std::vector<Member> members, int arrayLength = 60) {
    Msg m;
    m.header().library(2);
    typedClass(m, 1, "SaveData", members);
    m.recordArray(3, arrayLength).end();
    return m.b;
}

// ---- Writer --------------------------------------------------------------------------------------------

TEST(SaveFileWriter, WritesTheLayoutByteForByte) {
    // Compares with bytes written by hand instead of reading them back, since a mistake shared by
    // encoder and decoder would cancel out in a round trip.
    EXPECT_EQ(encodeSaveData(fixtureData()), kFixture);
}

// No version is passed to settingsToSave(), so the 0.5 found in the fixture's bytes has to come
// from that function.
TEST(SaveFileWriter, StampsTheCurrentVersionWhateverTheControllerHolds) {
    std::array<float, kNumberOfLevels> records;
    records.fill(-1.0f);
    records[0] = 1.5f;
    records[1] = 0.0f;
    records[2] = 12.75f;
    EXPECT_EQ(encodeSaveData(settingsToSave(5, 0.25f, 0.75f, true, records)), kFixture);
}

// ---- Reader: accepted messages -------------------------------------------------------------------------

TEST(SaveFileReader, ReadsTheFixture) {
    const LoadResult r = decodeSaveData(kFixture);
    ASSERT_EQ(r.status, LoadStatus::Ok);
    EXPECT_TRUE(sameBits(r.data, fixtureData()));
}

// The all-zero record has version 0, which the load rules refuse, yet it must decode with status
// Ok. Decoding answers only whether the message is well formed.
TEST(SaveFileReader, RoundTrips) {
    std::vector<SaveData> cases;
    cases.push_back(fixtureData());
    cases.push_back(defaultSettings(0));
    cases.push_back(defaultSettings(12));
    cases.push_back(SaveData{}); // all zeros, as a newly made record
    SaveData odd = defaultSettings(3);
    odd.actualMusicVolume = -0.0f;
    odd.actualSfxVolume = 1.0f;
    odd.timerVisible = false;
    odd.levelRecord[59] = std::numeric_limits<float>::max();
    odd.levelRecord[30] = std::numeric_limits<float>::denorm_min();
    // Damaged values still travel unchanged; judging them is the load rules' job.
    odd.levelRecord[10] = kNaN;
    odd.actualLanguage = -7;
    cases.push_back(odd);
    for (const SaveData& d : cases) {
        const LoadResult r = decodeSaveData(encodeSaveData(d));
        ASSERT_EQ(r.status, LoadStatus::Ok);
        EXPECT_TRUE(sameBits(r.data, d));
    }
}

// The bytes come from a function, so a large message is built only when its test runs and not at
// program start. expected defaults to builtData(), so a case names it only where the result
// differs.
struct AcceptCase {
    const char* name;
    std::function<Bytes()> bytes;
    SaveData expected = builtData();
};

// GoogleTest finds this through the argument's type and prints the case name in place of a dump of
// the object.
void PrintTo(const AcceptCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveFileReaderAccepts : public testing::TestWithParam<AcceptCase> {};

TEST_P(SaveFileReaderAccepts, WellFormedVariant) {
    const LoadResult r = decodeSaveData(GetParam().bytes());
    ASSERT_EQ(r.status, LoadStatus::Ok);
    EXPECT_TRUE(sameBits(r.data, GetParam().expected));
}

const AcceptCase kAcceptCases[] = {
    {"UsualShape", [] { return usualMessage(saveDataMembers(refTo(3))); }},
    {"MembersInAnotherOrder",
     [] {
         // After the reversal and the swap the order is levelRecord, actualMusicVolume,
         // actualSfxVolume, timerVisible, actualLanguage, saveVersion. The decoder must therefore
         // match members by name and not by position.
         auto members = saveDataMembers(refTo(3));
         std::reverse(members.begin(), members.end());
         std::swap(members[1], members[3]);
         return usualMessage(members);
     }},
    {"LibrariesElsewhere",
     [] {
         // An unrelated library first, a string object between, the class's own library just before it,
         // and another library just before the array.
         Msg m;
         m.header().library(40, "Other").u8(6).i32(41).str("loose string").library(2);
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         m.library(42).recordArray(3, 60).end();
         return m.b;
     }},
    {"ArrayBeforeTheClass",
     [] {
         Msg m;
         // The array's id is known before anything refers to it, so this is a backward reference
         // where the usual message has a forward one.
         m.header().recordArray(3, 60).library(2);
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         m.end();
         return m.b;
     }},
    {"ArrayInline",
     [] {
         Msg m;
         m.header().library(2);
         // The array record stands where the reference would be, inside the class's values, so no
         // separate array follows.
         typedClass(m, 1, "SaveData", saveDataMembers([](Msg& v) { v.recordArray(3, 60); }));
         m.end();
         return m.b;
     }},
    {"ArrayLongerThanSixtyGivesTheFirstSixty", [] { return usualMessage(saveDataMembers(refTo(3)), 75); }},
    {"RecordsAsBinaryArray",
     [] {
         Msg m;
         m.header().library(2);
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         // BinaryArray 3, single shape, rank 1, length 60, elements Primitive Single.
         m.u8(7).i32(3).u8(0).i32(1).i32(60).u8(0).u8(11);
         for (int i = 0; i < 60; ++i)
             m.f32(static_cast<float>(i));
         m.end();
         return m.b;
     }},
    {"UntypedClassWithTypedValues",
     [] {
         // ClassWithMembers: no type information, so every value is a record of its own.
         Msg m;
         // Record type 3 lists the names but no types. The library id follows the names directly,
         // and each primitive value then brings its own type byte.
         m.header().library(2).u8(3).i32(1).str("SaveData").i32(6);
         for (auto* n : {"levelRecord", "timerVisible", "actualSfxVolume", "actualMusicVolume",
                         "actualLanguage", "saveVersion"})
             m.str(n);
         m.i32(2);
         m.u8(9).i32(3);           // levelRecord
         m.u8(8).u8(1).u8(0);      // timerVisible: Boolean false
         m.u8(8).u8(11).f32(1.0f); // actualSfxVolume
         m.u8(8).u8(11).f32(0.5f); // actualMusicVolume
         m.u8(8).u8(8).i32(2);     // actualLanguage
         m.u8(8).u8(11).f32(0.5f); // saveVersion
         m.recordArray(3, 60).end();
         return m.b;
     }},
    {"OtherObjectsAroundTheRoot",
     [] {
         Msg m;
         m.header(1).library(2);
         // An unrelated class with a string, an Int64, a nested class and a reference to an object array.
         typedClass(
             m, 20, "Other",
             {{"label", 1, 0, [](Msg& v) { v.u8(6).i32(21).str("hello"); }},
              {"count", 0, 9, [](Msg& v) { v.i32(7).i32(0); }},
              {"child", 2, 0,
               [](Msg& v) { v.u8(4).i32(22).str("System.Thing").i32(1).str("flag").u8(0).u8(1).u8(1); }},
              {"list", 5, 0, refTo(23)}});
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         // Object array of 300: nulls, a reference back to the string, a boxed Double.
         m.u8(16).i32(23).i32(300).u8(13).u8(200).u8(9).i32(21).u8(14).i32(98).u8(8).u8(6).i32(0).i32(0);
         m.recordArray(3, 60).end();
         return m.b;
     }},
    {"RootOfAnotherIdWithSharedMetadata",
     [] {
         // A first SaveData (id 5) that is not the root, then the root (id 9) as ClassWithId reusing its
         // member list.
         Msg m;
         m.header(9).library(2);
         auto other = saveDataMembers(refTo(6));
         // Language 11 in the first object, against 2 in the root, is what shows that the decoder
         // picked the wrong one; the remaining values are the same in both.
         other[1].value = [](Msg& v) { v.i32(11); };
         typedClass(m, 5, "SaveData", other);
         m.recordArray(6, 60);
         // Record type 1 holds only its own id and the id of the object whose member list it
         // borrows, so the values follow at once, in that object's member order.
         m.u8(1).i32(9).i32(5);
         for (const auto& mem : saveDataMembers(refTo(3)))
             mem.value(m);
         m.recordArray(3, 60).end();
         return m.b;
     }},
    {"DeepNestingNeedsNoRecursion",
     [] {
         // 200000 object arrays, each holding the next; the innermost holds the SaveData itself.
         constexpr int kDepth = 200000;
         Msg m;
         m.header().library(2);
         // Ids start at 100 to stay clear of 1, 2 and 3, which the SaveData, its library and its
         // array use. A decoder that called itself for each level would need 200000 nested calls
         // here and could run out of stack.
         for (int i = 0; i < kDepth; ++i)
             m.u8(16).i32(100 + i).i32(1);
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         m.recordArray(3, 60).end();
         return m.b;
     }},
    {"NonZeroBooleanIsTrue",
     [] {
         auto members = saveDataMembers(refTo(3));
         // A Boolean is one byte, and 2 must count as true just as 1 does. The expected value is
         // built by a lambda called on the spot, as it differs from builtData() in one field.
         members[4].value = [](Msg& v) { v.u8(2); };
         return usualMessage(members);
     },
     [] {
         SaveData d = builtData();
         d.timerVisible = true;
         return d;
     }()},
};

INSTANTIATE_TEST_SUITE_P(Variants, SaveFileReaderAccepts, testing::ValuesIn(kAcceptCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Reader: rejected messages -------------------------------------------------------------------------

struct RejectCase {
    const char* name;
    std::function<Bytes()> bytes;
};

void PrintTo(const RejectCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveFileReaderRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(SaveFileReaderRejects, AsDamaged) {
    EXPECT_EQ(decodeSaveData(GetParam().bytes()).status, LoadStatus::Damaged);
}

// Swaps one member of an otherwise good list, so that a rejection can be traced to that member.
// The index must be from 0 to 5.
std::vector<Member> withMember(std::size_t index, Member replacement) {
    auto members = saveDataMembers(refTo(3));
    members[index] = std::move(replacement);
    return members;
}

// Each case is meant to hold one fault, with the remaining parts kept valid, so that a check
// dropped from the decoder shows up as one failing name. Giving a case a second fault would let it
// pass after the check it stands for is gone.
const RejectCase kRejectCases[] = {
    {"Empty", [] { return Bytes{}; }},
    {"HeaderOnly", [] { return Msg().header().b; }},
    {"NoMessageEnd",
     [] {
         Bytes b = kFixture;
         b.pop_back();
         return b;
     }},
    {"GarbageAfterMessageEnd",
     [] {
         return concat({kFixture, {0x00, 0x13, 0x37}});
     }},
    {"UnknownRecordType",
     [] {
         // A record type 0x2A where the array record belongs.
         return patched(kFixture, kArrayLengthAt - 5, {0x2A});
     }},
    {"RemotingCallRecord", [] { return Msg().header().u8(21).i32(0).end().b; }},
    {"SecondHeader", [] { return Msg().header().header().end().b; }},
    {"NoHeader", [] { return Bytes(kFixture.begin() + 17, kFixture.end()); }},
    {"FormatVersionTwo", [] { return patched(kFixture, 9, {0x02}); }},
    {"HugeArrayLength",
     [] {
         // Length 2147483647 would need about 8 GB of floats. The decoder has to compare the
         // length with what is left in the input before it reserves memory.
         return patched(kFixture, kArrayLengthAt, {0xFF, 0xFF, 0xFF, 0x7F});
     }},
    {"ArrayLengthJustPastTheBytes",
     [] {
         // 61 floats need 244 bytes, but only 241 are left, the end marker included. This is the
         // smallest step over the limit.
         return patched(kFixture, kArrayLengthAt, {0x3D, 0x00, 0x00, 0x00});
     }},
    {"NegativeArrayLength",
     [] {
         return patched(kFixture, kArrayLengthAt, {0xFF, 0xFF, 0xFF, 0xFF});
     }},
    {"NullArrayOverTheBound",
     [] {
         // A good message plus an array of nulls: they cost one record whatever their count, so only the
         // bound stops it.
         Bytes b = kFixture;
         // The end marker has to go first; otherwise the added array would count as bytes after
         // the end, and the bound would not be tested.
         b.pop_back();
         return concat(
             {b, Msg().u8(16).i32(5).i32(kMaxArrayLength + 1).u8(14).i32(kMaxArrayLength + 1).end().b});
     }},
    {"NullRunPastTheArrayEnd", [] { return Msg().header().u8(16).i32(5).i32(10).u8(13).u8(11).end().b; }},
    {"StringLongerThanTheInput",
     [] {
         // The prefix promises 100 bytes and ten follow.
         return concat({Msg().header().u8(12).i32(2).u8(100).b, chars("only ten b")});
     }},
    {"StringOfTwoGigabytes",
     [] { return Msg().header().u8(12).i32(2).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x07).end().b; }},
    {"StringLengthOverlong",
     [] {
         // Library name length 5 with bits set past the 32nd: a careless decoder drops them and reads
         // "Other".
         Msg m;
         // The fifth byte adds 0x10 shifted left by 28, which is 2 to the power of 32. In 32-bit
         // arithmetic that vanishes and leaves 5, the true length of the text that follows, so the
         // message would look perfectly good.
         m.header().u8(12).i32(2).u8(0x85).u8(0x80).u8(0x80).u8(0x80).u8(0x10);
         m.b.insert(m.b.end(), {'O', 't', 'h', 'e', 'r'});
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         m.recordArray(3, 60).end();
         return m.b;
     }},
    {"NegativeMemberCount",
     [] {
         // 86 is where the class record starts, and its type, id and name take 14 bytes, so this
         // is the member count.
         return patched(kFixture, 86 + 14, {0xFF, 0xFF, 0xFF, 0xFF});
     }},
    {"HugeMemberCount",
     [] {
         return patched(kFixture, 86 + 14, {0xFF, 0xFF, 0xFF, 0x7F});
     }},
    {"UndeclaredLibrary",
     [] {
         Msg m;
         m.header();
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         m.recordArray(3, 60).end();
         return m.b;
     }},
    {"DuplicateLibraryId",
     [] {
         Msg m;
         m.header().library(2).library(2, "Again");
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         m.recordArray(3, 60).end();
         return m.b;
     }},
    {"ObjectIdZero",
     [] {
         Msg m;
         // The root id and the class id are both 0 and agree with each other, so the only thing
         // wrong is that 0 is not a valid id.
         m.header(0).library(2);
         typedClass(m, 0, "SaveData", saveDataMembers(refTo(3)));
         m.recordArray(3, 60).end();
         return m.b;
     }},
    {"DuplicateObjectId",
     [] {
         Msg m;
         // The string takes id 3 before the array does, which would leave the reference from
         // levelRecord with two possible targets.
         m.header().library(2).u8(6).i32(3).str("taken");
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         m.recordArray(3, 60).end();
         return m.b;
     }},
    {"NullRootId", [] { return patched(kFixture, 1, {0x00}); }},
    {"RootIdNamesNoObject", [] { return patched(kFixture, 1, {0x07}); }},
    {"RootIsTheArray", [] { return patched(kFixture, 1, {0x03}); }},
    {"RootOfAnotherClass",
     [] {
         Msg m;
         m.header().library(2);
         typedClass(m, 1, "SaveDatum", saveDataMembers(refTo(3)));
         m.recordArray(3, 60).end();
         return m.b;
     }},
    {"MemberMissing",
     [] {
         auto members = saveDataMembers(refTo(3));
         // typedClass() writes the count from the list, so the message says five members and holds
         // five. What fails is the set of names, not the structure.
         members.erase(members.begin() + 4);
         return usualMessage(members);
     }},
    {"ExtraMember",
     [] {
         auto members = saveDataMembers(refTo(3));
         members.push_back({"cheat", 0, 8, [](Msg& v) { v.i32(1); }});
         return usualMessage(members);
     }},
    {"MemberTwice",
     [] {
         // The count is still six, but the sound volume appears twice and the music volume not at
         // all. Counting members would not notice this.
         return usualMessage(withMember(2, {"actualSfxVolume", 0, 11, [](Msg& v) { v.f32(1); }}));
     }},
    {"LanguageStoredAsSingle",
     [] {
         return usualMessage(withMember(1, {"actualLanguage", 0, 11, [](Msg& v) { v.f32(2); }}));
     }},
    {"VersionStoredAsDouble",
     [] {
         // The two floats together form one 8-byte Double: the low half is 0 and 1.75f has the
         // bits 0x3FE00000, which as the high half gives 0.5. The value is right and the type is
         // wrong, and the type must decide.
         return usualMessage(withMember(0, {"saveVersion", 0, 6, [](Msg& v) { v.f32(0).f32(1.75f); }}));
     }},
    {"RecordsNull",
     [] {
         return usualMessage(withMember(5, {"levelRecord", 7, 11, [](Msg& v) { v.u8(10); }}));
     }},
    {"RecordsReferenceNothing",
     [] {
         return usualMessage(withMember(5, {"levelRecord", 7, 11, refTo(99)}));
     }},
    {"RecordsReferenceAString",
     [] {
         Msg m;
         m.header().library(2);
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         // The id exists this time, so finding the object is not enough; its kind has to be
         // checked too.
         m.u8(6).i32(3).str("not an array").end();
         return m.b;
     }},
    {"DanglingReferenceElsewhere",
     [] {
         Msg m;
         // The SaveData itself is complete. The broken reference is in an unrelated object array,
         // and the whole message must still be refused.
         m.header().library(2).u8(16).i32(30).i32(1).u8(9).i32(31);
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         m.recordArray(3, 60).end();
         return m.b;
     }},
    {"RecordsShorterThanSixty", [] { return usualMessage(saveDataMembers(refTo(3)), 59); }},
    {"RecordsEmpty", [] { return usualMessage(saveDataMembers(refTo(3)), 0); }},
    {"RecordsOfDoubles",
     [] {
         Msg m;
         m.header().library(2);
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         // 120 zero floats fill the same 480 bytes as 60 Doubles, so the length fits and only the
         // element type is wrong.
         m.u8(15).i32(3).i32(60).u8(6).floats(120, 0.0f).end();
         return m.b;
     }},
    {"RecordsWithLowerBoundOne",
     [] {
         Msg m;
         m.header().library(2);
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         // Array shape 3 adds a lower bound after the length, here 1. The slots would be numbered
         // 1 to 60, not 0 to 59.
         m.u8(7).i32(3).u8(3).i32(1).i32(60).i32(1).u8(0).u8(11).floats(60, 0.0f).end();
         return m.b;
     }},
    {"RecordsTwoDimensional",
     [] {
         Msg m;
         m.header().library(2);
         typedClass(m, 1, "SaveData", saveDataMembers(refTo(3)));
         // Shape 2 with rank 2 and lengths 60 and 1 holds 60 floats, the right amount, but in two
         // dimensions.
         m.u8(7).i32(3).u8(2).i32(2).i32(60).i32(1).u8(0).u8(11).floats(60, 0.0f).end();
         return m.b;
     }},
    {"ReferenceAtTopLevel", [] { return Msg().header().u8(9).i32(1).end().b; }},
    {"NullRootRecord", [] { return Msg().header().u8(10).end().b; }},
};

INSTANTIATE_TEST_SUITE_P(Faults, SaveFileReaderRejects, testing::ValuesIn(kRejectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs from the empty input up to 478 bytes. The last of these lacks only the end marker, so even
// a message with all its data is refused without it.
TEST(SaveFileReader, EveryTruncationIsDamaged) {
    for (std::size_t n = 0; n < kFixture.size(); ++n) {
        const Bytes cut(kFixture.begin(), kFixture.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(decodeSaveData(cut).status, LoadStatus::Damaged) << "length " << n;
    }
}

TEST(SaveFileReader, EverySingleByteFlipDecodesOrRejectsCleanly) {
    // No particular outcome: each must simply return (the fuzz target explores this much further).
    int accepted = 0;
    for (std::size_t i = 0; i < kFixture.size(); ++i) {
        // A fresh copy for each position, so that damage does not add up from one round to the
        // next.
        Bytes b = kFixture;
        b[i] ^= 0xFF;
        if (decodeSaveData(b).status == LoadStatus::Ok) ++accepted;
    }
    // Flipping a value byte keeps a well-formed message; flipping structure must not.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, static_cast<int>(kFixture.size()));
}

// ---- Load rules ----------------------------------------------------------------------------------------

constexpr int kSystemDefault = 5;

// The table has three outcomes. A good file is kept and its volumes reach the players. A bad
// version, language or volume gives the defaults and no player volumes. A bad record also gives
// the defaults, but is reported as corrupt, and the stored volumes still reach the players because
// they were accepted before the records were looked at.
struct RuleCase {
    const char* name;
    LoadResult loaded;
    bool keeps;                  // the stored values are kept and nothing is written
    bool corrupt = false;        // a record failed its check
    bool playersGetFile = false; // the stored volumes went to the players
    // Valid languages run from 0 to this number minus 1, so a list of 5 refuses language 5.
    int numberOfLanguages = kDefaultNumberOfLanguages;
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

// Starts from data that passes all the rules and changes it through the given edit, so the outcome
// of a case depends on that edit alone.
LoadResult ok(std::function<void(SaveData&)> edit) {
    SaveData d = fixtureData();
    edit(d);
    return LoadResult{LoadStatus::Ok, d};
}

class SaveFileRules : public testing::TestWithParam<RuleCase> {};

TEST_P(SaveFileRules, Outcome) {
    const RuleCase& c = GetParam();
    const LoadPlan plan = planLoad(c.loaded, kSystemDefault, c.numberOfLanguages);
    if (c.keeps) {
        EXPECT_FALSE(plan.saveDefaults);
        // Compared by bits, since a kept -0 must not turn into 0 on the way.
        EXPECT_TRUE(sameBits(plan.settings, c.loaded.data));
    } else {
        EXPECT_TRUE(plan.saveDefaults);
        EXPECT_TRUE(sameBits(plan.settings, defaultSettings(kSystemDefault)));
    }
    EXPECT_EQ(plan.corruptData, c.corrupt);
    // ASSERT ends the test here on a mismatch; going on would read through an empty optional.
    ASSERT_EQ(plan.playerVolumes.has_value(), c.playersGetFile);
    if (c.playersGetFile) {
        EXPECT_EQ(plan.playerVolumes->music, c.loaded.data.actualMusicVolume);
        EXPECT_EQ(plan.playerVolumes->sfx, c.loaded.data.actualSfxVolume);
    }
}

// A record is accepted if it is exactly -1 or a finite number from 0 up; -0 counts as 0. The
// neighbours of those limits are covered: the next float below -1, -0.5 in the gap between, the
// largest finite float and infinity. Volumes only have to be finite, so 1.5 is kept.
const RuleCase kRuleCases[] = {
    {"NoFile", LoadResult{LoadStatus::Missing, {}}, false},
    {"DamagedFile", LoadResult{LoadStatus::Damaged, {}}, false},
    {"Valid", ok([](SaveData&) {}), true, false, true},
    {"Version04", ok([](SaveData& d) { d.saveVersion = 0.4f; }), false},
    {"VersionZeroOfANewRecord", ok([](SaveData& d) { d.saveVersion = 0.0f; }), false},
    {"VersionNaN", ok([](SaveData& d) { d.saveVersion = kNaN; }), false},
    {"LastLanguage", ok([](SaveData& d) { d.actualLanguage = 12; }), true, false, true},
    {"LanguagePastTheList", ok([](SaveData& d) { d.actualLanguage = 13; }), false},
    {"NegativeLanguage", ok([](SaveData& d) { d.actualLanguage = -1; }), false},
    {"LanguagePastAConfiguredShorterList", ok([](SaveData& d) { d.actualLanguage = 5; }), false, false, false,
     5},
    {"MusicNaN", ok([](SaveData& d) { d.actualMusicVolume = kNaN; }), false},
    {"SfxInfinite", ok([](SaveData& d) { d.actualSfxVolume = kInf; }), false},
    {"MusicMinusInfinite", ok([](SaveData& d) { d.actualMusicVolume = -kInf; }), false},
    {"FiniteVolumeOutsideZeroToOneIsKept", ok([](SaveData& d) { d.actualMusicVolume = 1.5f; }), true, false,
     true},
    {"TimerHidden", ok([](SaveData& d) { d.timerVisible = false; }), true, false, true},
    {"RecordMinusHalf", ok([](SaveData& d) { d.levelRecord[3] = -0.5f; }), false, true, true},
    {"RecordNaN", ok([](SaveData& d) { d.levelRecord[59] = kNaN; }), false, true, true},
    {"RecordMinusInfinite", ok([](SaveData& d) { d.levelRecord[0] = -kInf; }), false, true, true},
    {"RecordPlusInfinite", ok([](SaveData& d) { d.levelRecord[5] = kInf; }), false, true, true},
    {"RecordLargestFinite", ok([](SaveData& d) { d.levelRecord[5] = std::numeric_limits<float>::max(); }),
     true, false, true},
    {"RecordJustBelowMinusOne", ok([](SaveData& d) { d.levelRecord[7] = std::nextafter(-1.0f, -2.0f); }),
     false, true, true},
    {"RecordExactlyZero", ok([](SaveData& d) { d.levelRecord.fill(0.0f); }), true, false, true},
    {"RecordNegativeZero", ok([](SaveData& d) { d.levelRecord[4] = -0.0f; }), true, false, true},
    {"AllNeverFinished", ok([](SaveData& d) { d.levelRecord.fill(-1.0f); }), true, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SaveFileRules, testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rule cases compare with defaultSettings() itself and would not notice if its values changed.
// This test pins them.
TEST(SaveFileRules, DefaultsAreTheResetValues) {
    const SaveData d = defaultSettings(9);
    EXPECT_EQ(d.saveVersion, 0.5f);
    EXPECT_EQ(d.actualLanguage, 9);
    EXPECT_EQ(d.actualMusicVolume, 0.3f);
    EXPECT_EQ(d.actualSfxVolume, 0.7f);
    EXPECT_TRUE(d.timerVisible);
    for (float r : d.levelRecord)
        EXPECT_EQ(r, -1.0f);
}

// ---- Files ---------------------------------------------------------------------------------------------

class SaveFileDisk : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // A parametrised test's name holds a '/', which would make a folder inside a folder and leave the
        // outer one behind.
        std::string name = info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // Process id and test name keep runs that overlap in separate folders. A folder left by an
        // earlier run with the same id is cleared first, so each test starts empty.
        dir_ = std::filesystem::temp_directory_path() /
               ("voltikon-save-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        file_ = saveFilePath(dir_.string());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes directly rather than through writeSaveFile(), because the tests need contents that
    // function would not produce. The stream closes on return, so the bytes can be read back at
    // once.
    void put(const Bytes& bytes) {
        std::ofstream out(file_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be read looks the same as an empty one. That suits comparisons with a
    // non-empty expectation, which then fail.
    Bytes onDisk() { return readFileBytes(file_).value_or(Bytes{}); }
    bool onlySaveFileInFolder() {
        int count = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            count += e.path() == file_ ? 1 : 100;
        return count == 1;
    }

    // What the controller's loadSettings does, from the file to the file.
    LoadPlan load() {
        // The write result is not checked here; tests look at the plan and at what is on disk
        // afterwards.
        const LoadPlan plan = planLoad(readSaveFile(file_), kSystemDefault);
        if (plan.saveDefaults) writeSaveFile(file_, plan.settings);
        return plan;
    }

    std::filesystem::path dir_;
    std::filesystem::path file_;
};

TEST_F(SaveFileDisk, PathIsTheDataFolderPlusSaveDat) {
    EXPECT_EQ(saveFilePath("/data/app").string(), "/data/app/save.dat");
}

TEST_F(SaveFileDisk, WriteThenReadRoundTrips) {
    ASSERT_TRUE(writeSaveFile(file_, fixtureData()));
    EXPECT_EQ(onDisk(), kFixture);
    EXPECT_TRUE(onlySaveFileInFolder()) << "temporary file left behind";
    const LoadResult r = readSaveFile(file_);
    ASSERT_EQ(r.status, LoadStatus::Ok);
    EXPECT_TRUE(sameBits(r.data, fixtureData()));
}

TEST_F(SaveFileDisk, ReplacesAnOlderLongerFileCompletely) {
    // The old content is longer than the 479 new bytes, so overwriting it without cutting it off
    // would leave a tail behind.
    put(Bytes(5000, 0xAB));
    ASSERT_TRUE(writeSaveFile(file_, fixtureData()));
    EXPECT_EQ(onDisk(), kFixture);
}

TEST_F(SaveFileDisk, ReadStates) {
    // A missing file and a missing folder are both a normal first run. Something that exists but
    // cannot be used is Damaged instead, whether it is empty, too large or a folder.
    EXPECT_EQ(readSaveFile(file_).status, LoadStatus::Missing);
    EXPECT_EQ(readSaveFile(dir_ / "no-such-folder" / "save.dat").status, LoadStatus::Missing);

    put({});
    EXPECT_EQ(readSaveFile(file_).status, LoadStatus::Damaged);

    // One fixture more than the size limit. The read itself must refuse it, which the check on
    // readFileBytes() below confirms.
    put(concat({kFixture, Bytes(kMaxSaveFileBytes, 0)}));
    EXPECT_EQ(readSaveFile(file_).status, LoadStatus::Damaged);
    EXPECT_FALSE(readFileBytes(file_).has_value());

    // Exists but cannot be opened as a file.
    std::filesystem::remove(file_);
    std::filesystem::create_directory(file_);
    EXPECT_EQ(readSaveFile(file_).status, LoadStatus::Damaged);
}

TEST_F(SaveFileDisk, FirstRunLeavesTheDefaults) {
    const LoadPlan plan = load();
    EXPECT_TRUE(plan.saveDefaults);
    // Reads the bytes as well as the plan, since the plan alone would not show that the defaults
    // were written.
    EXPECT_EQ(onDisk(), encodeSaveData(defaultSettings(kSystemDefault)));
    const LoadResult r = readSaveFile(file_);
    ASSERT_EQ(r.status, LoadStatus::Ok);
    EXPECT_EQ(r.data.actualLanguage, kSystemDefault);
    EXPECT_EQ(r.data.actualMusicVolume, 0.3f);
    EXPECT_EQ(r.data.actualSfxVolume, 0.7f);
    EXPECT_TRUE(r.data.timerVisible);
    for (float rec : r.data.levelRecord)
        EXPECT_EQ(rec, -1.0f);
}

// Hand-made file contents through the whole load: either kept byte for byte, or replaced by the defaults.
struct FileCase {
    const char* name;
    Bytes content;
    bool kept;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

// The disk fixture already derives from testing::Test. TestWithParam would bring in a second copy
// of that base, so only the parameter interface is added.
class SaveFileLoad : public SaveFileDisk, public testing::WithParamInterface<FileCase> {};

TEST_P(SaveFileLoad, KeepsOrReplacesWithDefaults) {
    put(GetParam().content);
    const LoadPlan plan = load();
    if (GetParam().kept) {
        EXPECT_FALSE(plan.saveDefaults);
        // A file that is kept must stay as it was, byte for byte.
        EXPECT_EQ(onDisk(), GetParam().content);
    } else {
        EXPECT_TRUE(plan.saveDefaults);
        EXPECT_EQ(onDisk(), encodeSaveData(defaultSettings(kSystemDefault)));
    }
}

// Slot 3 is at 12 bytes into the records and slot 10 at 40. CD CC CC 3E is 0.4f, 00 00 00 BF is
// -0.5f, 00 00 C0 7F is a NaN and 00 00 80 7F is plus infinity. The cut at 300 bytes falls in the
// middle of slot 15, as (300 - 238) / 4 = 15.5.
const FileCase kFileCases[] = {
    {"Fixture", kFixture, true},
    {"Empty", {}, false},
    {"Truncated", Bytes(kFixture.begin(), kFixture.begin() + 300), false},
    {"Version04", patched(kFixture, kVersionAt, {0xCD, 0xCC, 0xCC, 0x3E}), false},
    {"RecordOfSlot3MinusHalf", patched(kFixture, kRecordsAt + 12, {0x00, 0x00, 0x00, 0xBF}), false},
    {"RecordOfSlot3ExactlyZero", patched(kFixture, kRecordsAt + 12, {0x00, 0x00, 0x00, 0x00}), true},
    {"RecordNaN", patched(kFixture, kRecordsAt + 40, {0x00, 0x00, 0xC0, 0x7F}), false},
    {"RecordPlusInfinite", patched(kFixture, kRecordsAt + 40, {0x00, 0x00, 0x80, 0x7F}), false},
    {"HugeArrayLength", patched(kFixture, kArrayLengthAt, {0xFF, 0xFF, 0xFF, 0x7F}), false},
    {"UnknownRecordType", patched(kFixture, kArrayLengthAt - 5, {0x2A}), false},
    {"GarbageAfterMessageEnd", concat({kFixture, {0xDE, 0xAD}}), false},
};

INSTANTIATE_TEST_SUITE_P(HandMade, SaveFileLoad, testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFileDisk, FolderInTheTemporaryFilesPlaceDoesNotBlockSaving) {
    // The empty folder has to be gone after saving, as the final check finds only the save file.
    // The one with content must survive, so the test removes it itself before that check.
    for (bool withContent : {false, true}) {
        SCOPED_TRACE(withContent ? "folder with content" : "empty folder");
        put(kFixture);
        const auto folder = dir_ / "save.dat.tmp";
        std::filesystem::create_directories(folder);
        if (withContent) std::ofstream(folder / "keep") << "not ours";
        ASSERT_TRUE(writeSaveFile(file_, defaultSettings(0)));
        EXPECT_EQ(onDisk(), encodeSaveData(defaultSettings(0)));
        // A second save works as well, and nothing but the save file (and a folder we may not delete) stays.
        ASSERT_TRUE(writeSaveFile(file_, fixtureData()));
        EXPECT_EQ(onDisk(), kFixture);
        if (withContent) {
            EXPECT_TRUE(std::filesystem::exists(folder / "keep"));
            std::filesystem::remove_all(folder);
        }
        EXPECT_TRUE(onlySaveFileInFolder());
    }
}

TEST_F(SaveFileDisk, FifoInTheSaveFilesPlaceIsDamagedAndReplaced) {
    ASSERT_EQ(::mkfifo(file_.c_str(), 0644), 0);
    // Opening a FIFO for reading waits for a writer: run the read aside, and if it hangs, free it by
    // opening the other end so that the test fails instead of hanging.
    auto read = std::async(std::launch::async, [&] {
        // Two reads in a row, so a reader that blocks would do so twice. That is why the loop
        // below keeps freeing it until the task is done.
        EXPECT_FALSE(readFileBytes(file_).has_value());
        return readSaveFile(file_).status;
    });
    bool blocked = false;
    // Waits up to 20 seconds for a normal finish. After the first timeout it tries once a second.
    while (read.wait_for(std::chrono::seconds(blocked ? 1 : 20)) != std::future_status::ready) {
        blocked = true;
        // With O_NONBLOCK this open fails at once if nobody is reading, so the test itself cannot
        // hang. If a reader is waiting, opening lets it go on and closing gives it the end of the
        // file.
        const int fd = ::open(file_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    EXPECT_FALSE(blocked) << "reading a FIFO save file blocks";
    EXPECT_EQ(read.get(), LoadStatus::Damaged);
    // The defaults then take its place as a regular file.
    load();
    EXPECT_TRUE(std::filesystem::is_regular_file(file_));
    EXPECT_EQ(readSaveFile(file_).status, LoadStatus::Ok);
}

TEST_F(SaveFileDisk, FailedRenameRemovesTheTemporaryFile) {
    // save.dat is a non-empty folder: everything up to the rename works, the rename cannot.
    std::filesystem::create_directories(file_ / "keep");
    EXPECT_FALSE(writeSaveFile(file_, defaultSettings(0)));
    EXPECT_TRUE(std::filesystem::is_directory(file_));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "save.dat.tmp"));
}

TEST_F(SaveFileDisk, MissingFolderFailsQuietly) {
    // Failure must come back as false. An exception would fail the test as well.
    EXPECT_FALSE(writeSaveFile(dir_ / "gone" / "save.dat", defaultSettings(0)));
}

TEST_F(SaveFileDisk, StaleTemporaryFileIsReplaced) {
    // The leftover file must neither stop the save nor mix its text into the new content.
    std::ofstream(dir_ / "save.dat.tmp") << "left by a crash";
    ASSERT_TRUE(writeSaveFile(file_, fixtureData()));
    EXPECT_EQ(onDisk(), kFixture);
    EXPECT_TRUE(onlySaveFileInFolder());
}

TEST_F(SaveFileDisk, FullDiskMidWriteKeepsTheOldFile) {
    put(kFixture);
    // A file-size limit makes writes fail part-way, as a full disk would (and works even as root).
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past the size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write call returns an error, which is what the code under test has to handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // 100 bytes is less than the fixture's 479, so the write breaks off part-way. Only the soft
    // limit is lowered: an ordinary user may raise it again up to the hard limit, but could not
    // raise a lowered hard limit.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writeSaveFile(file_, defaultSettings(0));
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and signal handler apply to the whole process, so both are put back before the checks
    // and before later tests write files.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    // The old save can survive only if the new data goes to another file first and takes its place
    // after a complete write.
    EXPECT_EQ(onDisk(), kFixture);
    EXPECT_TRUE(onlySaveFileInFolder());
}

} // namespace
} // namespace voltikon::game
