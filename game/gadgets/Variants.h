#pragma once
// One behaviour, several class names. Each name a scene uses in "type" (and a scenario script reads) is a
// variant of one behaviour class, created with its own constants from a table beside the behaviour.
#include "voltikon/platform/Component.h"
#include "voltikon/platform/Registry.h"

#include <cstddef>
#include <memory>
#include <typeinfo>

namespace voltikon::game::gadget {

// Registers every entry of `table` (a static array of variants, each with a `name`) as a class of behaviour
// T, created as T(variant), with the fields `describe` gives for that variant.
template <class T, class V, std::size_t N>
bool registerVariants(const V (&table)[N], void (*describe)(ClassBuilder<T>&, const V&)) {
    for (const V& v : table) {
        ComponentInfo& info = Registry::instance().add(v.name, typeid(T));
        info.isBehaviour = true;
        info.create = [&v] { return std::unique_ptr<Component>(new T(v)); };
        ClassBuilder<T> b(info);
        describe(b, v);
    }
    return true;
}

} // namespace voltikon::game::gadget

// Use at namespace scope in the behaviour's .cpp file, after its table.
#define VOLTIKON_VARIANTS(T, table)                                                                          \
    [[maybe_unused]] static const bool voltikon_variants_##T =                                               \
        ::voltikon::game::gadget::registerVariants<T>(table, &T::describe)
