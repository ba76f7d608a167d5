#pragma once
// A level's gadgets, declared once in a table from which the members, the inspection fields and the start-up
// look-up all come. In the level's header, before the class:
//
//   #define LEVEL0102_GADGETS(ONE, MANY)  (one entry a line, each line but the last ending in a backslash)
//       ONE(PushButton, button1, "Button01Controller", "Button01_1")
//       MANY(PushButton, button, 9, "button", "Button01Controller", "Button01_#")
//
// in the class body `VOLTIKON_LEVEL_GADGETS(Level0102Controller, LEVEL0102_GADGETS)`, and in its .cpp
// `VOLTIKON_LEVEL_GADGET_TABLE(Level0102Controller, LEVEL0102_GADGETS)`. ONE is a single gadget: its type,
// member (also its inspection field), scene class and object path. MANY is an array of N: its fields are
// named the prefix with 1 to N, its paths the pattern with '#' replaced by 1 to N. A missing object or a
// missing gadget on it is a content error naming the path, when the level starts.
#include "game/gadgets/GadgetCommon.h"
#include "voltikon/platform/Handle.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace voltikon::game::level {

// The component of class `className` on the object at `path`.
Component& requireGadget(Engine& engine, std::string_view path, std::string_view className);

template <class G> G& requireGadget(Engine& engine, std::string_view path, std::string_view className) {
    if (auto* g = dynamic_cast<G*>(&requireGadget(engine, path, className))) return *g;
    throw std::logic_error("gadget table: " + std::string(className) + " is not the type the level expects");
}

// `pattern` with its '#' replaced by n.
std::string numberedPath(std::string_view pattern, std::size_t n);

template <class G, std::size_t N>
void requireGadgets(Engine& engine, std::array<Handle<G>, N>& into, std::string_view pattern,
                    std::string_view className) {
    for (std::size_t i = 0; i < N; ++i)
        into[i] = requireGadget<G>(engine, numberedPath(pattern, i + 1), className);
}

// Inspection fields prefix1 to prefixN, read back as the paths of the gadgets' objects.
template <class T, class G, std::size_t N>
void referenceFields(ClassBuilder<T>& c, const char* prefix, std::array<Handle<G>, N> T::*member) {
    for (std::size_t i = 0; i < N; ++i) {
        const std::string name = prefix + std::to_string(i + 1);
        c.property(
            name.c_str(), FieldKind::String,
            [member, i](const T& t) {
                const G* g = (t.*member)[i].get();
                return Value(g ? g->gameObject().path() : std::string());
            },
            [](T&, const Value&) { throw std::invalid_argument("found by the level at start-up"); },
            voltikon::State);
    }
}

} // namespace voltikon::game::level

// Handles, not pointers: a gadget destroyed mid-level reads as empty rather than as freed memory.
#define VOLTIKON_GADGET_MEMBER_ONE(Type, member, cls, path) ::voltikon::Handle<Type> member;
#define VOLTIKON_GADGET_MEMBER_MANY(Type, member, n, prefix, cls, pattern)                                   \
    std::array<::voltikon::Handle<Type>, n> member{};
#define VOLTIKON_GADGET_FIND_ONE(Type, member, cls, path)                                                    \
    member = ::voltikon::game::level::requireGadget<Type>(engine(), path, cls);
#define VOLTIKON_GADGET_FIND_MANY(Type, member, n, prefix, cls, pattern)                                     \
    ::voltikon::game::level::requireGadgets<Type>(engine(), member, pattern, cls);
#define VOLTIKON_GADGET_FIELD_ONE(Type, member, cls, path)                                                   \
    ::voltikon::game::gadget::referenceField(c, #member, &Self::member);
#define VOLTIKON_GADGET_FIELD_MANY(Type, member, n, prefix, cls, pattern)                                    \
    ::voltikon::game::level::referenceFields(c, prefix, &Self::member);

// In the level's class body: the members, the look-up and the inspection fields.
#define VOLTIKON_LEVEL_GADGETS(Level, LIST)                                                                  \
    LIST(VOLTIKON_GADGET_MEMBER_ONE, VOLTIKON_GADGET_MEMBER_MANY)                                            \
    void findGadgets() override;                                                                             \
    static void describeGadgets(ClassBuilder<Level>& c);

// In the level's .cpp file.
#define VOLTIKON_LEVEL_GADGET_TABLE(Level, LIST)                                                             \
    void Level::findGadgets() {                                                                              \
        LIST(VOLTIKON_GADGET_FIND_ONE, VOLTIKON_GADGET_FIND_MANY)                                            \
    }                                                                                                        \
    void Level::describeGadgets(ClassBuilder<Level>& c) {                                                    \
        using Self = Level;                                                                                  \
        LIST(VOLTIKON_GADGET_FIELD_ONE, VOLTIKON_GADGET_FIELD_MANY)                                          \
    }
