/*
 * Turns SaveData into one binary-formatter message and back, and moves it to and from disk. Saving
 * encodes into a byte buffer, writes that to a temporary file and renames it over the target.
 * Loading reads a regular file of limited size, has Decoder walk its records and match the root
 * object against SaveData, and passes the result to planLoad(), which decides between the stored
 * settings and the defaults. The encoder and Decoder::resolve() must agree on class name, member
 * names and types, so change them together.
 */
#include "game/state/SaveFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace voltikon::game {

namespace {

// std::bit_cast, which the browser build's C++ library (libc++ 13) lacks.
template <class To, class From> To bitCast(const From& from) {
    // Equal sizes keep the memcpy inside both objects, and copying bytes avoids the aliasing rules
    // that a pointer cast would break.
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

// Record, member-type and primitive-type codes of the binary-formatter format.
namespace record {
// These values are bytes in the file, so renumbering one makes existing saves unreadable.
constexpr std::uint8_t SerializedStreamHeader = 0;
constexpr std::uint8_t ClassWithId = 1;
constexpr std::uint8_t SystemClassWithMembers = 2;
constexpr std::uint8_t ClassWithMembers = 3;
constexpr std::uint8_t SystemClassWithMembersAndTypes = 4;
constexpr std::uint8_t ClassWithMembersAndTypes = 5;
constexpr std::uint8_t BinaryObjectString = 6;
constexpr std::uint8_t BinaryArray = 7;
constexpr std::uint8_t MemberPrimitiveTyped = 8;
constexpr std::uint8_t MemberReference = 9;
constexpr std::uint8_t ObjectNull = 10;
constexpr std::uint8_t MessageEnd = 11;
constexpr std::uint8_t BinaryLibrary = 12;
constexpr std::uint8_t ObjectNullMultiple256 = 13;
constexpr std::uint8_t ObjectNullMultiple = 14;
constexpr std::uint8_t ArraySinglePrimitive = 15;
constexpr std::uint8_t ArraySingleObject = 16;
constexpr std::uint8_t ArraySingleString = 17;
} // namespace record

namespace binary_type {
// PrimitiveArray has to stay the highest value: the readers refuse a type byte by comparing it
// with this one.
enum : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};
} // namespace binary_type

namespace primitive {
// Code 4 is left out on purpose; isPrimitiveValueType() refuses it, and relies on Boolean being
// the lowest and UInt64 the highest code.
constexpr std::uint8_t Boolean = 1;
constexpr std::uint8_t Byte = 2;
constexpr std::uint8_t Char = 3;
constexpr std::uint8_t Decimal = 5;
constexpr std::uint8_t Double = 6;
constexpr std::uint8_t Int16 = 7;
constexpr std::uint8_t Int32 = 8;
constexpr std::uint8_t Int64 = 9;
constexpr std::uint8_t SByte = 10;
constexpr std::uint8_t Single = 11;
constexpr std::uint8_t TimeSpan = 12;
constexpr std::uint8_t DateTime = 13;
constexpr std::uint8_t UInt16 = 14;
constexpr std::uint8_t UInt32 = 15;
constexpr std::uint8_t UInt64 = 16;
} // namespace primitive

// Ids the game's own writer uses.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
// Written twice, as the target of the levelRecord reference and as the array's own id. If the two
// differ, resolve() finds no array and the file is refused.
constexpr std::int32_t kRecordsArrayId = 3;

constexpr std::string_view kClassName = "SaveData";

// ---- Writing -------------------------------------------------------------------------------------------

class Writer {
  public:
    // Clearing drops earlier content but keeps the vector's capacity, so a caller that passes the
    // same buffer again need not allocate for an equal length.
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) { out_.clear(); }
    void u8(std::uint8_t v) { out_.push_back(v); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u32(std::uint32_t v) {
        // Shifting out one byte at a time gives little-endian output whatever the host's byte
        // order: 1 becomes 01 00 00 00.
        for (int i = 0; i < 4; ++i)
            out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void f32(float v) { u32(bitCast<std::uint32_t>(v)); }
    // Length-prefixed string: the byte length in 7-bit groups, low group first, then the UTF-8 bytes.
    void str(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        // The high bit marks that another group follows. For a length of 300 the loop writes 0xAC
        // (the low seven bits, 44, plus the mark) and leaves 2, which is written below as the last
        // group.
        while (n >= 0x80) {
            out_.push_back(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        out_.push_back(static_cast<std::uint8_t>(n));
        out_.insert(out_.end(), s.begin(), s.end());
    }

  private:
    std::vector<std::uint8_t>& out_;
};

// ---- Reading -------------------------------------------------------------------------------------------

// Bounds-checked little-endian reads over the input; every read fails rather than run past the end.
class Cursor {
  public:
    // The cursor only views the input, so the bytes must outlive it and the string views it hands
    // out.
    explicit Cursor(std::span<const std::uint8_t> in) : in_(in) {}

    // Cannot wrap below zero, because pos_ is moved only after a check against this value.
    std::size_t remaining() const { return in_.size() - pos_; }
    std::size_t position() const { return pos_; }

    // A failed read leaves both the position and v as they were. str() differs: it may already
    // have consumed its length bytes when it fails.
    bool u8(std::uint8_t& v) {
        if (remaining() < 1) return false;
        v = in_[pos_++];
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (remaining() < 4) return false;
        // Each byte is widened to unsigned before its shift; as a promoted int, a top byte of 0x80
        // or more would be shifted into the sign bit.
        v = static_cast<std::uint32_t>(in_[pos_]) | static_cast<std::uint32_t>(in_[pos_ + 1]) << 8 |
            static_cast<std::uint32_t>(in_[pos_ + 2]) << 16 | static_cast<std::uint32_t>(in_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }
    bool i32(std::int32_t& v) {
        std::uint32_t u = 0;
        if (!u32(u)) return false;
        // Keeps the bit pattern, so 0xFFFFFFFF comes out as -1. Callers that read a count or a
        // length test for negative values themselves.
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool skip(std::size_t n) {
        if (remaining() < n) return false;
        pos_ += n;
        return true;
    }
    bool str(std::string_view& s) {
        std::uint32_t length = 0;
        // The loop ends by the fifth byte at the latest, since a fifth byte with the continuation
        // bit set is above 0x07 and refused. The bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
        for (int group = 0;; ++group) {
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            // Five groups carry 35 bits; a length is a non-negative 32-bit int, so the fifth holds at most 3.
            if (group == 4 && b > 0x07) return false;
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * group);
            if ((b & 0x80) == 0) break;
        }
        // The length is untrusted until this check; only then is a view of that size formed.
        if (length > remaining()) return false;
        s = std::string_view(reinterpret_cast<const char*>(in_.data() + pos_), length);
        pos_ += length;
        return true;
    }
    // Has no bounds check of its own: the caller must know that four bytes exist at the offset.
    // resolve() does, because readPrimitiveElements() measured the array against the input first.
    std::uint32_t u32At(std::size_t offset) const {
        return static_cast<std::uint32_t>(in_[offset]) | static_cast<std::uint32_t>(in_[offset + 1]) << 8 |
               static_cast<std::uint32_t>(in_[offset + 2]) << 16 |
               static_cast<std::uint32_t>(in_[offset + 3]) << 24;
    }

  private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
};

bool isPrimitiveValueType(std::uint8_t t) {
    return t >= primitive::Boolean && t <= primitive::UInt64 && t != 4;
}

// Bytes of one value of a fixed-size primitive type; 0 for the variable-size ones (Char, Decimal).
std::size_t fixedPrimitiveSize(std::uint8_t t) {
    // A result of 0 tells readPrimitiveElements() to walk the values one by one instead of
    // skipping them as a block.
    switch (t) {
    case primitive::Boolean:
    case primitive::Byte:
    case primitive::SByte:
        return 1;
    case primitive::Int16:
    case primitive::UInt16:
        return 2;
    case primitive::Int32:
    case primitive::UInt32:
    case primitive::Single:
        return 4;
    case primitive::Double:
    case primitive::Int64:
    case primitive::UInt64:
    case primitive::TimeSpan:
    case primitive::DateTime:
        return 8;
    default:
        return 0;
    }
}

struct MemberType {
    std::uint8_t binaryType = 0;
    std::uint8_t primitiveType = 0; // for Primitive and PrimitiveArray members
};

// The layout of a class, held once and shared by index among the objects that name it through
// ClassWithId. Its names are views into the input.
struct ClassMeta {
    std::string_view name;
    std::vector<std::string_view> memberNames;
    std::vector<MemberType> memberTypes; // empty when the record carried no type information
    // Says whether memberTypes may be indexed. For an untyped class each member is read as a
    // record that starts with its own type byte.
    bool typed = false;
};

// A member or element value, as far as the SaveData check needs it.
struct Value {
    // None is the state before a value has been read. resolve() accepts only Primitive and
    // Reference, so a null member makes the root fail.
    enum class Kind : std::uint8_t { None, Null, Primitive, Reference };
    Kind kind = Kind::None;
    std::uint8_t primitiveType = 0;
    std::uint32_t bits = 0; // Boolean, Int32 and Single values; other primitives are only skipped
    // May name an object that comes later in the stream, so it means nothing until resolve() has
    // checked it.
    std::int32_t reference = 0;
};

// What is remembered of an object under its id. Array contents stay in the input; for primitive
// arrays the offset is enough to fetch them later.
struct ObjectInfo {
    enum class Kind : std::uint8_t { Class, PrimitiveArray, OtherArray, String };
    Kind kind = Kind::Class;
    std::size_t meta = 0;           // Class
    std::uint8_t primitiveType = 0; // PrimitiveArray
    bool oneDimensional = false;    // PrimitiveArray: rank 1, lower bound 0
    std::int32_t length = 0;        // PrimitiveArray
    std::size_t dataOffset = 0;     // PrimitiveArray: first element in the input
};

// A container whose values are still being read: the members of a class, or the elements of an array whose
// elements are records. Kept on an explicit stack so nesting in the input never nests calls.
struct Frame {
    bool isArray = false;
    bool isRoot = false;
    std::size_t meta = 0;       // class frames
    std::uint32_t next = 0;     // class frames: next member
    std::int64_t remaining = 0; // array frames: elements still to come
};

// Where a record stands decides whether it is legal: MessageEnd belongs to the top level only,
// runs of nulls to array elements only, and references, nulls and typed primitives are refused at
// the top level.
enum class Position { TopLevel, Member, Element };

// Decodes in two passes because references can point forward: readMessage() collects ids, layouts
// and the root's values, then resolve() checks them as a whole. The collected state is not reset,
// so use one instance for one run().
class Decoder {
  public:
    explicit Decoder(std::span<const std::uint8_t> in) : cur_(in) {}

    LoadResult run() {
        LoadResult result;
        if (!readMessage()) return result;
        if (!resolve(result.data)) return result;
        // Set last, so a result with status Ok has passed both the format walk and the match
        // against SaveData.
        result.status = LoadStatus::Ok;
        return result;
    }

  private:
    bool readMessage() {
        std::uint8_t type = 0;
        std::int32_t headerId = 0, major = 0, minor = 0;
        if (!cur_.u8(type) || type != record::SerializedStreamHeader) return false;
        // The root id is kept because the root object is recognised by it later. The header id is
        // read only to move past it.
        if (!cur_.i32(rootId_) || !cur_.i32(headerId) || !cur_.i32(major) || !cur_.i32(minor)) return false;
        if (major != 1 || minor != 0) return false;

        // Each turn does one step for the innermost open container, or reads a top-level record
        // when none is open. Containers opened by a record are finished before the one around them
        // goes on.
        for (;;) {
            if (stack_.empty()) {
                Value ignored;
                bool ended = false;
                if (!readRecord(Position::TopLevel, ignored, ended)) return false;
                if (ended) break;
                continue;
            }
            Frame& top = stack_.back();
            if (top.isArray) {
                // Tested before reading, so an array of length zero is closed without touching the
                // input.
                if (top.remaining == 0) {
                    stack_.pop_back();
                    continue;
                }
                Value v;
                bool ended = false;
                // May push a frame and so invalidate `top`.
                if (!readRecord(Position::Element, v, ended)) return false;
                continue;
            }
            const ClassMeta& meta = metas_[top.meta];
            if (top.next == meta.memberNames.size()) {
                stack_.pop_back();
                continue;
            }
            // The index and the root flag are copied, and the member counter advanced, before the
            // read. Reading a record can grow stack_ and metas_, after which top and meta may
            // refer to freed memory.
            const std::uint32_t index = top.next++;
            const bool isRoot = top.isRoot;
            Value v;
            // A member declared as primitive is stored as its bare value, with no record byte in
            // front; other members start with a record byte. Mixing the two up would shift all
            // reads that follow.
            if (meta.typed && meta.memberTypes[index].binaryType == binary_type::Primitive) {
                if (!readPrimitive(meta.memberTypes[index].primitiveType, v)) return false;
            } else {
                bool ended = false;
                if (!readRecord(Position::Member, v, ended)) return false;
            }
            // The index fits because rootValues_ was sized from the same layout when the root's
            // frame was pushed. Values of other objects are parsed and then dropped.
            if (isRoot) rootValues_[index] = v;
        }
        // The file is exactly one message.
        return cur_.remaining() == 0;
    }

    // Reads one record where `pos` allows it. Libraries may precede any record. A value record fills `out`;
    // a record that starts a container pushes its frame; MessageEnd (top level only) sets `ended`.
    bool readRecord(Position pos, Value& out, bool& ended) {
        std::uint8_t type = 0;
        for (;;) {
            if (!cur_.u8(type)) return false;
            if (type != record::BinaryLibrary) break;
            std::int32_t id = 0;
            std::string_view name;
            if (!cur_.i32(id) || !cur_.str(name)) return false;
            // A second library with the same id is refused. The name is read only to get past it.
            if (!libraries_.insert(id).second) return false;
        }

        switch (type) {
        case record::MessageEnd:
            // An end marker inside an open class or array means that members or elements are
            // lacking, so the message is refused.
            if (pos != Position::TopLevel) return false;
            ended = true;
            return true;
        case record::MemberReference: {
            if (pos == Position::TopLevel) return false;
            std::int32_t id = 0;
            if (!cur_.i32(id)) return false;
            // The target may still be ahead: the encoder itself writes the levelRecord reference
            // before the array. The id is noted here and looked up in resolve().
            references_.push_back(id);
            setReference(out, id);
            return consumeElements(pos, 1);
        }
        case record::ObjectNull:
            if (pos == Position::TopLevel) return false;
            out.kind = Value::Kind::Null;
            return consumeElements(pos, 1);
        case record::ObjectNullMultiple256:
        case record::ObjectNullMultiple: {
            // One such record fills several elements, which makes sense only in an array; a class
            // member takes exactly one value.
            if (pos != Position::Element) return false;
            std::int64_t count = 0;
            if (type == record::ObjectNullMultiple256) {
                std::uint8_t n = 0;
                if (!cur_.u8(n)) return false;
                count = n;
            } else {
                std::int32_t n = 0;
                if (!cur_.i32(n)) return false;
                count = n;
            }
            // A zero run would consume nothing, and a negative one would raise the array's
            // remaining count instead of lowering it.
            if (count < 1) return false;
            out.kind = Value::Kind::Null;
            return consumeElements(pos, count);
        }
        case record::MemberPrimitiveTyped: {
            if (pos == Position::TopLevel) return false;
            std::uint8_t primitiveType = 0;
            // This record carries its own type byte, so the primitive members of an untyped class
            // end up in Value just like those of a typed one.
            if (!cur_.u8(primitiveType) || !readPrimitive(primitiveType, out)) return false;
            return consumeElements(pos, 1);
        }
        case record::BinaryObjectString: {
            std::int32_t id = 0;
            std::string_view text;
            if (!cur_.i32(id) || !cur_.str(text)) return false;
            // Strings are registered so that references to them resolve, but their text is not
            // kept.
            if (!addObject(id, ObjectInfo{.kind = ObjectInfo::Kind::String})) return false;
            setReference(out, id);
            return consumeElements(pos, 1);
        }
        case record::ClassWithId:
        case record::SystemClassWithMembers:
        case record::ClassWithMembers:
        case record::SystemClassWithMembersAndTypes:
        case record::ClassWithMembersAndTypes: {
            std::int32_t id = 0;
            if (!readClass(type, id)) return false;
            setReference(out, id);
            // The element is counted before the class frame is pushed, because consumeElements()
            // works on the top of the stack, which must still be the enclosing array.
            return consumeElements(pos, 1) && pushClassFrame(id);
        }
        case record::ArraySinglePrimitive:
        case record::ArraySingleObject:
        case record::ArraySingleString:
        case record::BinaryArray: {
            std::int32_t id = 0;
            // Counted first for the same reason as with classes: readArray() may push a frame and
            // hide the enclosing array.
            if (!consumeElements(pos, 1)) return false;
            if (!readArray(type, id)) return false;
            setReference(out, id);
            return true;
        }
        default:
            // Unknown records, a second header, and remoting calls have no place in a save file.
            return false;
        }
    }

    // An element record of the innermost array stands for `count` elements.
    bool consumeElements(Position pos, std::int64_t count) {
        if (pos != Position::Element) return true;
        Frame& top = stack_.back();
        // With 10 elements left, a run of 4 nulls leaves 6, and a following run of 7 is refused,
        // so remaining cannot drop below zero.
        if (count > top.remaining) return false;
        top.remaining -= count;
        return true;
    }

    // An object written in place is recorded like a reference to it, so resolve() treats an inline
    // levelRecord array and one that follows later alike.
    static void setReference(Value& out, std::int32_t id) {
        out.kind = Value::Kind::Reference;
        out.reference = id;
    }

    bool addObject(std::int32_t id, const ObjectInfo& info) {
        // Id 0 is refused as an object id, and emplace() reports a duplicate by returning false,
        // so an id stands for one object at most.
        if (id == 0) return false;
        return objects_.emplace(id, info).second;
    }

    bool readPrimitive(std::uint8_t type, Value& out) {
        if (!isPrimitiveValueType(type)) return false;
        out.kind = Value::Kind::Primitive;
        out.primitiveType = type;
        switch (type) {
        case primitive::Boolean: {
            std::uint8_t b = 0;
            if (!cur_.u8(b)) return false;
            // The raw byte is kept; resolve() takes anything but 0 as true.
            out.bits = b;
            return true;
        }
        case primitive::Int32:
        case primitive::Single:
            // Both types are four bytes and are kept as raw bits. resolve() turns them into an int
            // or a float once the type has been checked.
            return cur_.u32(out.bits);
        case primitive::Char:
            return skipChar();
        case primitive::Decimal: {
            std::string_view text;
            return cur_.str(text);
        }
        default:
            // Only fixed-size types get here, because Char and Decimal have cases of their own and
            // invalid codes were refused above. The size is therefore not 0.
            return cur_.skip(fixedPrimitiveSize(type));
        }
    }

    // One UTF-8 encoded character.
    bool skipChar() {
        std::uint8_t lead = 0;
        if (!cur_.u8(lead)) return false;
        std::size_t more = 0;
        // The high bits of the first byte give the number of bytes that follow: 0xE2 matches the
        // three-byte pattern, so two more are skipped. A byte from 0x80 to 0xBF cannot start a
        // character and is refused. The following bytes are not inspected.
        if (lead < 0x80)
            more = 0;
        else if ((lead & 0xE0) == 0xC0)
            more = 1;
        else if ((lead & 0xF0) == 0xE0)
            more = 2;
        else if ((lead & 0xF8) == 0xF0)
            more = 3;
        else
            return false;
        return cur_.skip(more);
    }

    bool readMemberTypes(ClassMeta& meta) {
        const std::size_t count = meta.memberNames.size();
        // Each member needs at least its type byte, so a count larger than the rest of the input
        // is refused before the vector is sized from it.
        if (count > cur_.remaining()) return false;
        meta.memberTypes.resize(count);
        for (auto& t : meta.memberTypes) {
            if (!cur_.u8(t.binaryType) || t.binaryType > binary_type::PrimitiveArray) return false;
        }
        // This needs a second loop because the format stores the type bytes of all members
        // together, followed by their extra information in the same order.
        for (auto& t : meta.memberTypes) {
            if (!readAdditionalInfo(t)) return false;
        }
        meta.typed = true;
        return true;
    }

    bool readAdditionalInfo(MemberType& t) {
        switch (t.binaryType) {
        case binary_type::Primitive:
        case binary_type::PrimitiveArray:
            // Checking the code here means that later reads of these members or elements start
            // from a known type.
            return cur_.u8(t.primitiveType) && isPrimitiveValueType(t.primitiveType);
        case binary_type::SystemClass: {
            std::string_view name;
            return cur_.str(name);
        }
        case binary_type::Class: {
            std::string_view name;
            std::int32_t library = 0;
            // The class name and library id of a member's declared type are read only to stay in
            // step with the input; they play no part in the match against SaveData.
            return cur_.str(name) && cur_.i32(library);
        }
        default: // String, Object, ObjectArray, StringArray carry nothing
            return true;
        }
    }

    bool readClass(std::uint8_t type, std::int32_t& id) {
        std::size_t metaIndex = 0;
        if (type == record::ClassWithId) {
            std::int32_t metadataId = 0;
            if (!cur_.i32(id) || !cur_.i32(metadataId)) return false;
            // The metadata id is the id of an earlier class object whose layout is reused. An
            // unknown id is refused, so the layout has to come first in the stream.
            auto found = classMetaOf_.find(metadataId);
            if (found == classMetaOf_.end()) return false;
            metaIndex = found->second;
        } else {
            ClassMeta meta;
            std::int32_t count = 0;
            if (!cur_.i32(id) || !cur_.str(meta.name) || !cur_.i32(count)) return false;
            // Every member name takes at least its length byte.
            if (count < 0 || static_cast<std::size_t>(count) > cur_.remaining()) return false;
            meta.memberNames.resize(static_cast<std::size_t>(count));
            for (auto& name : meta.memberNames) {
                if (!cur_.str(name)) return false;
            }
            if (type == record::ClassWithMembersAndTypes || type == record::SystemClassWithMembersAndTypes) {
                if (!readMemberTypes(meta)) return false;
            }
            if (type == record::ClassWithMembersAndTypes || type == record::ClassWithMembers) {
                std::int32_t library = 0;
                // The library record must already have been read. The encoder keeps to this by
                // writing the library before the class.
                if (!cur_.i32(library) || !libraries_.contains(library)) return false;
            }
            // Layouts are named by index rather than by pointer, since metas_ may move its
            // elements as it grows.
            metaIndex = metas_.size();
            metas_.push_back(std::move(meta));
        }
        if (!addObject(id, ObjectInfo{.kind = ObjectInfo::Kind::Class, .meta = metaIndex})) return false;
        // Objects made through ClassWithId are entered too, so a later record may name any earlier
        // class object as the source of its layout.
        classMetaOf_.emplace(id, metaIndex);
        return true;
    }

    bool pushClassFrame(std::int32_t id) {
        // readClass() must have registered the id just before; at() then finds it.
        const std::size_t metaIndex = objects_.at(id).meta;
        const bool isRoot = id == rootId_;
        // One slot per member, in the order of the names, which lets resolve() use a name's index
        // to find its value.
        if (isRoot) rootValues_.assign(metas_[metaIndex].memberNames.size(), Value{});
        stack_.push_back(Frame{.isArray = false, .isRoot = isRoot, .meta = metaIndex});
        return true;
    }

    bool readLength(std::int32_t& length) {
        return cur_.i32(length) && length >= 0 && length <= kMaxArrayLength;
    }

    // Primitive elements follow the array record raw; they are checked against the input and skipped, and
    // only their position is kept.
    bool readPrimitiveElements(std::uint8_t type, std::int64_t count, ObjectInfo& info) {
        // Taken before the skip, so it points at the first element; resolve() reads the records
        // from here.
        info.dataOffset = cur_.position();
        const std::size_t size = fixedPrimitiveSize(type);
        if (size != 0) {
            // Dividing the remaining bytes avoids a product that could overflow. With 99 bytes
            // left and 4-byte values, 99 / 4 is 24, so a count of 25 is refused.
            if (static_cast<std::uint64_t>(count) > cur_.remaining() / size) return false;
            return cur_.skip(static_cast<std::size_t>(count) * size);
        }
        // Variable-size elements take at least a byte each.
        if (static_cast<std::uint64_t>(count) > cur_.remaining()) return false;
        Value ignored;
        for (std::int64_t i = 0; i < count; ++i) {
            if (!readPrimitive(type, ignored)) return false;
        }
        return true;
    }

    bool readArray(std::uint8_t type, std::int32_t& id) {
        ObjectInfo info;
        std::int64_t count = 0;
        bool elementsArePrimitive = false;
        std::uint8_t primitiveType = 0;

        if (type == record::BinaryArray) {
            std::uint8_t shape = 0;
            std::int32_t rank = 0;
            if (!cur_.i32(id) || !cur_.u8(shape) || shape > 5 || !cur_.i32(rank)) return false;
            if (rank < 1 || rank > 32) return false;
            count = 1;
            for (std::int32_t i = 0; i < rank; ++i) {
                std::int32_t length = 0;
                if (!readLength(length)) return false;
                count *= length;
                // Tested after each dimension, so the product cannot keep growing across the up to
                // 32 lengths. A dimension of 0 makes the whole array empty.
                if (count > kMaxArrayLength) return false;
            }
            bool zeroBased = true;
            if (shape >= 3) { // the *Offset shapes carry lower bounds
                for (std::int32_t i = 0; i < rank; ++i) {
                    std::int32_t lowerBound = 0;
                    // Each bound is read even after a non-zero one was found, because the bytes
                    // have to be consumed either way.
                    if (!cur_.i32(lowerBound)) return false;
                    zeroBased = zeroBased && lowerBound == 0;
                }
            }
            MemberType element;
            if (!cur_.u8(element.binaryType) || element.binaryType > binary_type::PrimitiveArray ||
                !readAdditionalInfo(element))
                return false;
            elementsArePrimitive = element.binaryType == binary_type::Primitive;
            primitiveType = element.primitiveType;
            // resolve() takes only such an array for levelRecord. Others are still parsed, so that
            // they do not break the reading of the message.
            info.oneDimensional = rank == 1 && zeroBased && (shape == 0 || shape == 3);
        } else {
            std::int32_t length = 0;
            if (!cur_.i32(id) || !readLength(length)) return false;
            count = length;
            if (type == record::ArraySinglePrimitive) {
                if (!cur_.u8(primitiveType) || !isPrimitiveValueType(primitiveType)) return false;
                elementsArePrimitive = true;
                info.oneDimensional = true;
            }
        }

        if (elementsArePrimitive) {
            info.kind = ObjectInfo::Kind::PrimitiveArray;
            info.primitiveType = primitiveType;
            info.length = static_cast<std::int32_t>(count);
            // The elements are read before the object is registered, because addObject() stores a
            // copy of info and dataOffset must already be set in it.
            if (!readPrimitiveElements(primitiveType, count, info)) return false;
            return addObject(id, info);
        }
        info.kind = ObjectInfo::Kind::OtherArray;
        if (!addObject(id, info)) return false;
        // The count is not compared with the input, since a null run of a few bytes can cover many
        // elements. Nothing is allocated per element; only the number is kept.
        stack_.push_back(Frame{.isArray = true, .remaining = count});
        return true;
    }

    // Matches the root against SaveData once every record is in.
    bool resolve(SaveData& data) {
        // With the whole message read, forward references can be checked too. One dangling id
        // anywhere refuses the file, even if the root does not use it.
        for (std::int32_t id : references_) {
            if (!objects_.contains(id)) return false;
        }
        auto root = objects_.find(rootId_);
        if (rootId_ == 0 || root == objects_.end() || root->second.kind != ObjectInfo::Kind::Class)
            return false;
        const ClassMeta& meta = metas_[root->second.meta];
        // Six members are required and six different names are looked up below, so each must be
        // present once. Their order in the file does not matter.
        if (meta.name != kClassName || meta.memberNames.size() != 6) return false;

        auto member = [&](std::string_view name) -> const Value* {
            for (std::size_t i = 0; i < meta.memberNames.size(); ++i) {
                if (meta.memberNames[i] == name) return &rootValues_[i];
            }
            return nullptr;
        };
        auto primitiveBits = [&](std::string_view name, std::uint8_t type, std::uint32_t& bits) {
            const Value* v = member(name);
            // The type has to match exactly: an Int32 where a Single is expected is refused, since
            // its bits would be misread as a float.
            if (v == nullptr || v->kind != Value::Kind::Primitive || v->primitiveType != type) return false;
            bits = v->bits;
            return true;
        };

        std::uint32_t version = 0, language = 0, music = 0, sfx = 0, timer = 0;
        if (!primitiveBits("saveVersion", primitive::Single, version) ||
            !primitiveBits("actualLanguage", primitive::Int32, language) ||
            !primitiveBits("actualMusicVolume", primitive::Single, music) ||
            !primitiveBits("actualSfxVolume", primitive::Single, sfx) ||
            !primitiveBits("timerVisible", primitive::Boolean, timer))
            return false;

        const Value* records = member("levelRecord");
        if (records == nullptr || records->kind != Value::Kind::Reference) return false;
        // at() finds the id in either case: an inline array was registered when read, and the
        // target of a reference record was checked at the top of this method.
        const ObjectInfo& array = objects_.at(records->reference);
        // A longer array is accepted and its extra values are ignored; a shorter one is refused,
        // which keeps the offsets below inside the array.
        if (array.kind != ObjectInfo::Kind::PrimitiveArray || array.primitiveType != primitive::Single ||
            !array.oneDimensional || array.length < kNumberOfLevels)
            return false;

        // Assigned only after the last check, so a refused file leaves data as it was passed in.
        data.saveVersion = bitCast<float>(version);
        data.actualLanguage = static_cast<std::int32_t>(language);
        data.actualMusicVolume = bitCast<float>(music);
        data.actualSfxVolume = bitCast<float>(sfx);
        data.timerVisible = timer != 0;
        for (std::size_t i = 0; i < data.levelRecord.size(); ++i) {
            // Elements are four bytes apart, so record 3 is read 12 bytes after the first.
            data.levelRecord[i] = bitCast<float>(cur_.u32At(array.dataOffset + 4 * i));
        }
        return true;
    }

    Cursor cur_;
    std::int32_t rootId_ = 0;
    std::vector<ClassMeta> metas_;
    std::unordered_map<std::int32_t, std::size_t> classMetaOf_; // class object id -> its metadata
    std::unordered_map<std::int32_t, ObjectInfo> objects_;
    std::unordered_set<std::int32_t> libraries_;
    std::vector<std::int32_t> references_;
    std::vector<Value> rootValues_;
    std::vector<Frame> stack_;
};

// ---- Files ---------------------------------------------------------------------------------------------

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        // A signal can interrupt the call before it opens anything, so EINTR means try again. For
        // other failures errno is left for the caller, who tells a missing file from other errors
        // by it.
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write() may take only part of the bytes; done moves the start forward so that the next
        // call continues where this one stopped.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Treated as a failure, because repeating a write that makes no progress could loop
        // without end.
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool fsyncRetrying(int fd) {
    int r = 0;
    do {
        // A failure other than EINTR leaves errno set; the folder flush in
        // writeSaveFileAtomically() looks at it.
        r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

// Missing is kept apart from Failed so that readSaveFile() can report a file that does not exist
// differently from one that cannot be read.
enum class ReadOutcome { Read, Missing, Failed };

ReadOutcome readWholeFile(const std::filesystem::path& file, std::size_t maxBytes,
                          std::vector<std::uint8_t>& out) {
    // Opening a FIFO or a device can block for ever (a FIFO waits for a writer), so only a regular file is
    // opened, and without blocking in case something else takes the name between the check and the open.
    struct stat st {};
    // Only a missing name or a path through something that is not a folder counts as missing.
    // Other errors, such as denied access, count as failed.
    if (::stat(file.c_str(), &st) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? ReadOutcome::Missing : ReadOutcome::Failed;
    if (!S_ISREG(st.st_mode)) return ReadOutcome::Failed;
    const int fd = openRetrying(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadOutcome::Missing : ReadOutcome::Failed;

    // Repeated on the open descriptor, because the name may have come to mean another file since
    // the first check. The size is tested before memory is set aside for it.
    bool ok =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= maxBytes;
    if (ok) {
        out.clear();
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        // Read to the end rather than trusting the size, but never past the limit.
        for (;;) {
            // A full buffer grows by up to 4096 bytes, but to no more than one byte past the
            // limit. With a limit of 1000 it stops at 1001, and filling that extra byte proves the
            // file too long. Capping at SIZE_MAX - 1 keeps the + 1 from wrapping to 0.
            if (done == out.size()) {
                if (out.size() > maxBytes) {
                    ok = false;
                    break;
                }
                out.resize(std::min(std::min(maxBytes, SIZE_MAX - 1) + 1, out.size() + 4096));
            }
            const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        // Cuts off the unused part of the last growth: a 100-byte file fills its first 100 bytes,
        // the buffer grows, the next read returns 0, and the size goes back to 100.
        out.resize(done);
        ok = ok && done <= maxBytes;
    }
    ::close(fd);
    return ok ? ReadOutcome::Read : ReadOutcome::Failed;
}

} // namespace

std::vector<std::uint8_t> encodeSaveData(const SaveData& data) {
    std::vector<std::uint8_t> out;
    encodeSaveData(data, out);
    return out;
}

// Writes into the caller's buffer, replacing its content. The values have fixed widths, so the
// length is the same for any SaveData, and prepareSave() can take the size from a default one.
void encodeSaveData(const SaveData& data, std::vector<std::uint8_t>& out) {
    Writer w(out);
    // Header: root object 1, header id -1, format version 1.0.
    w.u8(record::SerializedStreamHeader);
    w.i32(kRootId);
    w.i32(-1);
    w.i32(1);
    w.i32(0);

    w.u8(record::BinaryLibrary);
    w.i32(kLibraryId);
    w.str(kSaveLibraryName);

    w.u8(record::ClassWithMembersAndTypes);
    w.i32(kRootId);
    w.str(kClassName);
    // This count must equal the number of names, type bytes and values written below, and the
    // number resolve() expects.
    w.i32(6);
    for (std::string_view name : {"saveVersion", "actualLanguage", "actualMusicVolume", "actualSfxVolume",
                                  "timerVisible", "levelRecord"})
        w.str(name);
    // The type bytes of all six members come first, five primitives and one array; the codes that
    // say which primitive follow in the next loop.
    for (int i = 0; i < 5; ++i)
        w.u8(binary_type::Primitive);
    w.u8(binary_type::PrimitiveArray);
    // One code per member in the order of the names; the last Single is the element type of
    // levelRecord.
    for (std::uint8_t t : {primitive::Single, primitive::Int32, primitive::Single, primitive::Single,
                           primitive::Boolean, primitive::Single})
        w.u8(t);
    w.i32(kLibraryId);

    // The values follow in the order of the names, without record bytes, because their types were
    // declared above.
    w.f32(data.saveVersion);
    w.i32(data.actualLanguage);
    w.f32(data.actualMusicVolume);
    w.f32(data.actualSfxVolume);
    w.u8(data.timerVisible ? 1 : 0);
    // levelRecord is no primitive member, so it needs a record: a reference to the array written
    // next.
    w.u8(record::MemberReference);
    w.i32(kRecordsArrayId);

    w.u8(record::ArraySinglePrimitive);
    w.i32(kRecordsArrayId);
    // The array length comes from the constant while the loop below runs over levelRecord, so the
    // two must stay the same size.
    w.i32(kNumberOfLevels);
    w.u8(primitive::Single);
    for (float r : data.levelRecord)
        w.f32(r);

    w.u8(record::MessageEnd);
}

LoadResult decodeSaveData(std::span<const std::uint8_t> bytes) noexcept {
    try {
        // The Decoder and its views into bytes end with this statement; the result holds copied
        // values.
        return Decoder(bytes).run();
    } catch (...) {
        // Only allocation can throw here; the input is bounded, so treat it like any other bad file.
        return LoadResult{};
    }
}

std::filesystem::path saveFilePath(std::string_view persistentDataPath) {
    std::string path(persistentDataPath);
    // Appended as text, because the path operator / would discard the folder if the file name
    // begins with a slash. An empty folder is not caught here; GameSaveLoadController tests for it
    // first.
    path += kSaveFileName;
    return std::filesystem::path(path);
}

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& file,
                                                       std::size_t maxBytes) {
    std::vector<std::uint8_t> bytes;
    // Missing, oversized and unreadable files all give nullopt, whereas an empty file gives an
    // empty vector.
    if (readWholeFile(file, maxBytes, bytes) != ReadOutcome::Read) return std::nullopt;
    return bytes;
}

LoadResult readSaveFile(const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes;
    switch (readWholeFile(file, kMaxSaveFileBytes, bytes)) {
    case ReadOutcome::Missing:
        return LoadResult{.status = LoadStatus::Missing};
    case ReadOutcome::Failed:
        return LoadResult{.status = LoadStatus::Damaged};
    case ReadOutcome::Read:
        break;
    }
    // An empty file gets here as well and is refused by the decoder at its first byte.
    return decodeSaveData(bytes);
}

SaveTarget::SaveTarget(const std::filesystem::path& f) : file(f), temp(f), folder(f.parent_path()) {
    // A fixed name beside the target: the rename stays within one file system, and a temporary file left by
    // a crash is replaced by the next save instead of piling up.
    temp += ".tmp";
    // A bare file name has no parent path; "." lets the folder be opened for flushing all the
    // same.
    if (folder.empty()) folder = ".";
}

bool writeSaveFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    return writeSaveFileAtomically(SaveTarget(file), bytes);
}

// Writes a temporary file, flushes it and renames it over the target, so the target's name leads
// to the old content or the new, not a half-written mix. False can also mean that only the folder
// flush failed, with the new file already in place.
bool writeSaveFileAtomically(const SaveTarget& target, std::span<const std::uint8_t> bytes) {
    const char* temp = target.temp.c_str();
    // Clears what an earlier save left under the temporary name. rmdir() removes only an empty
    // folder, so one with content stays and is handled below.
    if (::unlink(temp) != 0 && errno == EISDIR) ::rmdir(temp);
    // O_EXCL makes the open fail if the name still exists, so nothing already there is written
    // through, not even by way of a symbolic link.
    int fd = openRetrying(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Declared out here because temp may point into it until the rename or unlink below.
    std::string unique;
    if (fd < 0 && errno == EEXIST) {
        // Something that is not ours to delete (a folder with content) holds the fixed name; a unique name
        // beside it keeps the save working instead of failing every time from now on.
        unique = target.temp.string() + ".XXXXXX";
        // Replaces the X characters in the string with the name it chose, so unique afterwards
        // names the file. It creates the file for the owner alone; the fchmod() below gives it the
        // same 0644 as the usual path asks for.
        fd = ::mkostemp(unique.data(), O_CLOEXEC);
        if (fd >= 0) {
            temp = unique.c_str();
            (void)::fchmod(fd, 0644);
        }
    }
    if (fd < 0) return false;

    // The content is flushed before the rename; otherwise a crash could leave the new name
    // pointing at data that never reached the disk.
    bool ok = writeAll(fd, bytes) && fsyncRetrying(fd);
    // close() stands first so that it runs even after a failed write, and an error it reports also
    // fails the save.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp, target.file.c_str()) != 0) {
        ::unlink(temp);
        return false;
    }

    // The rename itself is only durable once the folder is flushed.
    const int dirFd = openRetrying(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    bool synced = fsyncRetrying(dirFd);
    // Some file systems cannot flush a folder at all; there is nothing more to do on them.
    if (!synced && errno == EINVAL) synced = true;
    ::close(dirFd);
    return synced;
}

bool writeSaveFile(const std::filesystem::path& file, const SaveData& data) {
    const std::vector<std::uint8_t> bytes = encodeSaveData(data);
    return writeSaveFileAtomically(file, bytes);
}

SaveData defaultSettings(int defaultLanguage) {
    SaveData d;
    d.saveVersion = kSaveVersion;
    d.actualLanguage = defaultLanguage;
    d.actualMusicVolume = kDefaultMusicVolume;
    d.actualSfxVolume = kDefaultSfxVolume;
    d.timerVisible = true;
    // Fills all slots with the no-record marker; a 0 would pass isValidRecord() as a real time.
    d.levelRecord.fill(kNoRecord);
    return d;
}

SaveData settingsToSave(int actualLanguage, float actualMusicVolume, float actualSfxVolume, bool timerVisible,
                        const std::array<float, kNumberOfLevels>& levelRecord) {
    SaveData d;
    // Stamped with the current version, which planLoad() demands on the next load.
    d.saveVersion = kSaveVersion;
    d.actualLanguage = actualLanguage;
    d.actualMusicVolume = actualMusicVolume;
    d.actualSfxVolume = actualSfxVolume;
    d.timerVisible = timerVisible;
    d.levelRecord = levelRecord;
    return d;
}

bool isValidLanguage(int language, int numberOfLanguages) {
    // With 13 languages the indexes 0 to 12 pass; -1 and 13 do not.
    return language >= 0 && language < numberOfLanguages;
}

bool isValidVolume(float volume) {
    // Refuses NaN and infinity only; no range is applied to the volume here.
    return std::isfinite(volume);
}

// NaN fails every comparison; infinity would show as a time that cannot be written ("inf:-nan").
bool isValidRecord(float record) {
    return record == kNoRecord || (record >= 0.0f && std::isfinite(record));
}

// Decides without touching files or players; loadSettings() carries the plan out. The outcome is
// the stored settings, defaults alone, or defaults together with the stored volumes when only a
// record was bad.
LoadPlan planLoad(const LoadResult& loaded, int defaultLanguage, int numberOfLanguages) {
    LoadPlan plan;
    auto resetToDefaults = [&] {
        plan.settings = defaultSettings(defaultLanguage);
        // Makes loadSettings() call resetSettings(), which also writes the defaults over the save
        // file.
        plan.saveDefaults = true;
    };

    if (loaded.status != LoadStatus::Ok) {
        resetToDefaults();
        return plan;
    }
    const SaveData& stored = loaded.data;
    // The exact comparison of floats works because the version is stored and read back bit for
    // bit. These fields are tested before the volumes are handed out, so a file refused here
    // passes nothing on.
    if (stored.saveVersion != kSaveVersion || !isValidLanguage(stored.actualLanguage, numberOfLanguages) ||
        !isValidVolume(stored.actualMusicVolume) || !isValidVolume(stored.actualSfxVolume)) {
        resetToDefaults();
        return plan;
    }

    // Set before the records are examined; resetToDefaults() leaves it alone, so the volumes
    // survive a reset caused by a bad record.
    plan.playerVolumes = PlayerVolumes{stored.actualMusicVolume, stored.actualSfxVolume};
    for (float record : stored.levelRecord) {
        if (!isValidRecord(record)) plan.corruptData = true;
    }
    // One bad record discards the whole set along with the language and timer setting, because the
    // defaults replace settings as a unit.
    if (plan.corruptData) {
        resetToDefaults();
        return plan;
    }
    plan.settings = stored;
    return plan;
}

} // namespace voltikon::game
