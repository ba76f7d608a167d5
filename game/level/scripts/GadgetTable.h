#pragma once
// A level's gadgets, declared once in a table from which the members, the inspection fields and the start-up
// look-up all come. In the level's header, before the class:
//
//   #define LEVEL0110_GADGETS(ONE, MANY, GRID)    (one entry a line, all but the last ending in a backslash)
//       ONE(PushButton, button, "Button01Controller", "Button01_1")
//       MANY(Lamp, led, 3, "led#", from("Led01Controller", "Led01_#"))
//       GRID(Lamp, rows, 3, 10, "sled##",
//            from("Led04Controller", "Led04_##", 8).then("Led03Controller", "Led03_##", 2, 9))
//
// in the class body `VOLTIKON_LEVEL_GADGETS(Level0110Controller, LEVEL0110_GADGETS)` (a scene script that is
// not a LevelScript uses `VOLTIKON_GADGETS`), and in its .cpp
// `VOLTIKON_LEVEL_GADGET_TABLE(Level0110Controller, LEVEL0110_GADGETS)`.
//
// ONE is a single gadget: its type, member (also its inspection field), scene class and object path.
// MANY is an array of N, GRID one of R rows of C. The field pattern names the inspection fields: each '#' in
// it, left to right, takes the gadget's row and position, counted from 1 ("sled##": sled11 to sled310); a
// pattern without '#' is one field listing every path in order. The source says where the gadgets are: runs
// of consecutive positions (a row's positions, in a GRID), each of one class and one path pattern, whose
// marks take the row and the run's own number, counted from the run's first number (1 unless given). A run
// without a count takes every position left. A class may carry the marks too ("Knob030#Controller").
// Marks and run lengths are checked when the level compiles; a missing object, or one without that class,
// is a content error naming its path when the level starts.
#include "game/gadgets/GadgetCommon.h"
#include "voltikon/platform/Handle.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace voltikon::game::level {

// The component of class `className` on the object at `path`.
Component& requireGadget(Engine& engine, std::string_view path, std::string_view className);

template <class G> G& requireGadget(Engine& engine, std::string_view path, std::string_view className) {
    if (auto* g = dynamic_cast<G*>(&requireGadget(engine, path, className))) return *g;
    throw std::logic_error("gadget table: " + std::string(className) + " is not the type the level expects");
}

// The '#' marks in a table pattern.
constexpr std::size_t marks(std::string_view pattern) {
    std::size_t n = 0;
    for (char ch : pattern)
        n += ch == '#';
    return n;
}

// `pattern` with its marks replaced, left to right, by `numbers`; there must be one number a mark.
std::string numbered(std::string_view pattern, std::initializer_list<std::size_t> numbers);

// `pattern` with its one '#' replaced by n.
inline std::string numberedPath(std::string_view pattern, std::size_t n) {
    return numbered(pattern, {n});
}

// Consecutive positions of an array whose gadgets share one class and one path pattern.
struct Run {
    const char* className = nullptr;
    const char* pattern = nullptr;
    std::size_t count = 0; // 0: every position left
    std::size_t first = 1; // the number the run's first gadget takes
};

// Where an array's (or each grid row's) gadgets are, one run after the other.
struct Source {
    static constexpr std::size_t kMaxRuns = 4;
    std::array<Run, kMaxRuns> runs{};
    std::size_t size = 0;

    constexpr Source then(const char* className, const char* pattern, std::size_t count = 0,
                          std::size_t first = 1) const {
        if (size == kMaxRuns) throw std::logic_error("gadget table: too many runs");
        Source s = *this;
        s.runs[s.size++] = Run{className, pattern, count, first};
        return s;
    }

    // True when the runs fill exactly n positions and each pattern has `dims` marks (a class none or as
    // many).
    constexpr bool fits(std::size_t n, std::size_t dims) const {
        std::size_t filled = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const Run& r = runs[i];
            if (marks(r.pattern) != dims) return false;
            if (marks(r.className) != 0 && marks(r.className) != dims) return false;
            if (r.count == 0 && i + 1 != size) return false;
            filled += r.count == 0 ? (filled < n ? n - filled : n + 1) : r.count;
        }
        return size > 0 && filled == n;
    }
};

// What a table's sources are written with.
namespace table {
constexpr Source from(const char* className, const char* pattern, std::size_t count = 0,
                      std::size_t first = 1) {
    return Source{}.then(className, pattern, count, first);
}
} // namespace table

// Fills `into` from `source`; `row` is the grid row (1 up) the marks take first, 0 in a plain array.
template <class G, std::size_t N>
void requireGadgets(Engine& engine, std::array<Handle<G>, N>& into, const Source& source,
                    std::size_t row = 0) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < source.size; ++i) {
        const Run& run = source.runs[i];
        const std::size_t count = run.count ? run.count : N - at;
        for (std::size_t k = 0; k < count; ++k, ++at) {
            if (at >= N) throw std::logic_error("gadget table: the runs overfill their array");
            const std::size_t n = run.first + k;
            auto number = [&](const char* pattern) {
                return row ? numbered(pattern, {row, n}) : numbered(pattern, {n});
            };
            const std::string cls = marks(run.className) ? number(run.className) : std::string(run.className);
            into[at] = requireGadget<G>(engine, number(run.pattern), cls);
        }
    }
    if (at != N) throw std::logic_error("gadget table: the runs leave part of their array empty");
}

template <class G, std::size_t C, std::size_t R>
void requireGadgets(Engine& engine, std::array<std::array<Handle<G>, C>, R>& into, const Source& source) {
    for (std::size_t r = 0; r < R; ++r)
        requireGadgets(engine, into[r], source, r + 1);
}

template <class G> std::string pathOf(const Handle<G>& h) {
    const G* g = h.get();
    return g ? g->gameObject().path() : std::string();
}

template <class G, std::size_t N>
void appendPaths(std::vector<std::string>& out, const std::array<Handle<G>, N>& a) {
    for (const auto& h : a)
        out.push_back(pathOf(h));
}

template <class G, std::size_t C, std::size_t R>
void appendPaths(std::vector<std::string>& out, const std::array<std::array<Handle<G>, C>, R>& a) {
    for (const auto& row : a)
        appendPaths(out, row);
}

// Inspection fields of an array or grid member, read back as the paths of the gadgets' objects: one a gadget
// named by `pattern`, or, for a pattern without marks, one listing them all.
template <class T, class A> void referenceFields(ClassBuilder<T>& c, std::string_view pattern, A T::*member) {
    if (marks(pattern) == 0) {
        c.property(
            std::string(pattern).c_str(), FieldKind::StringArray,
            [member](const T& t) {
                std::vector<std::string> paths;
                appendPaths(paths, t.*member);
                return Value(std::move(paths));
            },
            [](T&, const Value&) { throw std::invalid_argument("found by the level at start-up"); },
            voltikon::State);
        return;
    }
    auto field = [&](std::string name, auto get) {
        c.property(
            name.c_str(), FieldKind::String,
            [member, get](const T& t) { return Value(pathOf(get(t.*member))); },
            [](T&, const Value&) { throw std::invalid_argument("found by the level at start-up"); },
            voltikon::State);
    };
    constexpr std::size_t rows = std::tuple_size_v<A>;
    if constexpr (requires(const A& a) { a[0].get(); }) {
        for (std::size_t i = 0; i < rows; ++i)
            field(
                numbered(pattern, {i + 1}), [i](const A& a) -> const auto& { return a[i]; });
    } else {
        constexpr std::size_t cols = std::tuple_size_v<typename A::value_type>;
        for (std::size_t r = 0; r < rows; ++r)
            for (std::size_t p = 0; p < cols; ++p)
                field(
                    numbered(pattern, {r + 1, p + 1}),
                    [ r, p ](const A& a) -> const auto& { return a[r][p]; });
    }
}

} // namespace voltikon::game::level

// Handles, not pointers: a gadget destroyed mid-level reads as empty rather than as freed memory.
#define VOLTIKON_GADGET_MEMBER_ONE(Type, member, cls, path) ::voltikon::Handle<Type> member;
#define VOLTIKON_GADGET_MEMBER_MANY(Type, member, n, field, source)                                          \
    std::array<::voltikon::Handle<Type>, n> member{};
#define VOLTIKON_GADGET_MEMBER_GRID(Type, member, rows, cols, field, source)                                 \
    std::array<std::array<::voltikon::Handle<Type>, cols>, rows> member{};

#define VOLTIKON_GADGET_FIND_ONE(Type, member, cls, path)                                                    \
    member = ::voltikon::game::level::requireGadget<Type>(engine(), path, cls);
#define VOLTIKON_GADGET_FIND_SOURCE_(member, n, dims, source)                                                \
    {                                                                                                        \
        using namespace ::voltikon::game::level::table;                                                      \
        static constexpr ::voltikon::game::level::Source from_ = source;                                     \
        static_assert(from_.fits(n, dims),                                                                   \
                      "gadget table: the runs of '" #member "' miss its size, or a pattern its marks");      \
        ::voltikon::game::level::requireGadgets(engine(), member, from_);                                    \
    }
#define VOLTIKON_GADGET_FIND_MANY(Type, member, n, field, source)                                            \
    VOLTIKON_GADGET_FIND_SOURCE_(member, n, 1, source)
#define VOLTIKON_GADGET_FIND_GRID(Type, member, rows, cols, field, source)                                   \
    VOLTIKON_GADGET_FIND_SOURCE_(member, cols, 2, source)

#define VOLTIKON_GADGET_FIELD_ONE(Type, member, cls, path)                                                   \
    ::voltikon::game::gadget::referenceField(c, #member, &Self::member);
#define VOLTIKON_GADGET_FIELD_MANY(Type, member, n, field, source)                                           \
    static_assert(::voltikon::game::level::marks(field) <= 1,                                                \
                  "gadget table: '" field "' has too many marks");                                           \
    ::voltikon::game::level::referenceFields(c, field, &Self::member);
#define VOLTIKON_GADGET_FIELD_GRID(Type, member, rows, cols, field, source)                                  \
    static_assert(::voltikon::game::level::marks(field) == 0 || ::voltikon::game::level::marks(field) == 2,  \
                  "gadget table: '" field "' takes a row and a position mark, or none");                     \
    ::voltikon::game::level::referenceFields(c, field, &Self::member);

#define VOLTIKON_GADGET_DECLARATIONS_(Owner, LIST, ...)                                                      \
    LIST(VOLTIKON_GADGET_MEMBER_ONE, VOLTIKON_GADGET_MEMBER_MANY, VOLTIKON_GADGET_MEMBER_GRID)               \
    void findGadgets() __VA_ARGS__;                                                                          \
    static void describeGadgets(ClassBuilder<Owner>& c);

// In the level's class body: the members, the look-up and the inspection fields (which the frame registers).
#define VOLTIKON_LEVEL_GADGETS(Level, LIST)                                                                  \
    VOLTIKON_GADGET_DECLARATIONS_(Level, LIST, override)                                                     \
    friend class ::voltikon::game::LevelScript;
// The same for a scene script of its own frame, which calls findGadgets() itself at start-up.
#define VOLTIKON_GADGETS(Owner, LIST) VOLTIKON_GADGET_DECLARATIONS_(Owner, LIST)

// In the level's .cpp file.
#define VOLTIKON_LEVEL_GADGET_TABLE(Level, LIST)                                                             \
    void Level::findGadgets() {                                                                              \
        LIST(VOLTIKON_GADGET_FIND_ONE, VOLTIKON_GADGET_FIND_MANY, VOLTIKON_GADGET_FIND_GRID)                 \
    }                                                                                                        \
    void Level::describeGadgets(ClassBuilder<Level>& c) {                                                    \
        using Self = Level;                                                                                  \
        LIST(VOLTIKON_GADGET_FIELD_ONE, VOLTIKON_GADGET_FIELD_MANY, VOLTIKON_GADGET_FIELD_GRID)              \
    }
