/*
 * Turns scene data and script requests into calls on C++ classes through type-erased tables.
 * VOLTIKON_CLASS makes a static initialiser call registerClass, which adds a ComponentInfo to the
 * single Registry and hands it to the class's describe function, wrapped in a ClassBuilder. The
 * builder wraps member pointers and accessors in Call objects that take a plain Component and a
 * Value, so code that knows only a name can create an object, read or write a field, or run an
 * operation. Type checks happen at run time in fromValue, which rejects a Value of the wrong type
 * before touching the member.
 */
#pragma once
// The class registry: spawn and field tables that turn scene data into objects.
// Every component class (built-in or game behaviour) registers its name, a factory, its fields (settable from
// scene files, readable by scenario scripts, optionally traced per frame) and the operations widgets bind to.
#include "voltikon/platform/StringMap.h"
#include "voltikon/platform/Value.h"
#include <array>
#include <functional>
#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace voltikon {

class Component;

// A stored call, like std::function but without its class (table, copy and destroy functions, type name) for
// every callable: the reflection holds some two thousand lambdas, and those classes were most of the program.
// One plain function per callable; small trivially copyable captures (member pointers, indices) kept inline,
// others on the heap.
template <class Sig> class Call;
// The stored function receives the Call itself instead of an address inside it, so the implicit
// copy and move work: a copied Call reads its own inline bytes, while heap callables are shared
// between copies.
template <class R, class... A> class Call<R(A...)> {
  public:
    // Leaves fn_ null. operator() does not test for that, so a Call that may be empty must be
    // tested with operator bool first.
    Call() = default;
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Call> && std::is_invocable_r_v<R, const std::decay_t<F>&, A...>)
        Call(F&& f) { // NOLINT(google-explicit-constructor): taken where a lambda is given, as std::function
                      // was
        using D = std::decay_t<F>;
        // Trivially copyable is required because copying a Call copies these bytes as they are and
        // no destructor ever runs on them. A lambda capturing a std::string therefore goes to the
        // heap whatever its size.
        if constexpr (sizeof(D) <= sizeof(inline_) && alignof(D) <= alignof(std::max_align_t) &&
                      std::is_trivially_copyable_v<D>) {
            ::new (static_cast<void*>(inline_)) D(std::forward<F>(f));
            // Without a capture this lambda converts to a plain function pointer. D is known only
            // here, so this is where the raw bytes get their type back.
            fn_ = [](const Call& self, A... a) -> R {
                return (*std::launder(reinterpret_cast<const D*>(self.inline_)))(std::forward<A>(a)...);
            };
        } else {
            // shared_ptr<const void> remembers how to destroy D although its type is erased. The
            // callable is const, since every copy of this Call uses the same one.
            heap_ = std::make_shared<const D>(std::forward<F>(f));
            fn_ = [](const Call& self, A... a) -> R {
                return (*static_cast<const D*>(self.heap_.get()))(std::forward<A>(a)...);
            };
        }
    }
    explicit operator bool() const { return fn_ != nullptr; }
    R operator()(A... a) const { return fn_(*this, std::forward<A>(a)...); }

  private:
    R (*fn_)(const Call&, A...) = nullptr;
    alignas(std::max_align_t) unsigned char inline_[24]{};
    std::shared_ptr<const void> heap_;
};

enum class FieldKind { Bool, Int, Float, String, Vec3, Vec4, BoolArray, IntArray, FloatArray, StringArray };

struct FieldInfo {
    std::string name;
    FieldKind kind{};
    bool traced = false;
    // State is what the behaviour computes itself (start-up overwrites it); a scene may read it through
    // scripts but may not set it, or what the scene says would be silently lost.
    bool state = false;
    // Casts to the registered class without a check, so the component passed must be of the class
    // this table describes; the same holds for set and for the calls of operations.
    Call<Value(const Component&)> get;
    // Throws std::invalid_argument when the value has the wrong type.
    Call<void(Component&, const Value&)> set;
};

enum class ArgKind { None, Bool, Int, Float, String };

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    Call<void(Component&, const Value&)> call;
};

struct ComponentInfo {
    std::string name;
    // type_index has no default constructor, so typeid(void) fills the place until a real type is
    // assigned.
    std::type_index type = typeid(void);
    bool isBehaviour = false;
    Call<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> ops;
    // Positions in fields, not pointers, because push_back may move the elements. If a name is
    // registered twice, the index leads to the later entry.
    StringMap<std::size_t> fieldIndex;
    StringMap<std::size_t> opIndex;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* op(std::string_view n) const;
};

class Registry {
  public:
    // Called from static initialisers, whose order across source files is unspecified, so it has
    // to work before main starts.
    static Registry& instance();
    ComponentInfo& add(std::string name, std::type_index type);
    const ComponentInfo* find(std::string_view name) const;
    const ComponentInfo* find(std::type_index type) const;
    std::vector<const ComponentInfo*> all() const;

  private:
    // Owns each entry through a pointer, so its address survives a rehash; byType_ and the
    // ClassBuilder refer to that same address.
    StringMap<std::unique_ptr<ComponentInfo>> byName_;
    std::unordered_map<std::type_index, ComponentInfo*> byType_;
};

namespace detail {
// Declared but not defined, so registering a member of an unsupported type fails to compile.
template <class M> struct FieldTraits;
template <> struct FieldTraits<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct FieldTraits<int> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct FieldTraits<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct FieldTraits<std::string> { static constexpr FieldKind kind = FieldKind::String; };
template <> struct FieldTraits<Vec3> { static constexpr FieldKind kind = FieldKind::Vec3; };
template <> struct FieldTraits<Vec4> { static constexpr FieldKind kind = FieldKind::Vec4; };
template <> struct FieldTraits<std::vector<bool>> { static constexpr FieldKind kind = FieldKind::BoolArray; };
template <> struct FieldTraits<std::vector<int>> { static constexpr FieldKind kind = FieldKind::IntArray; };
template <> struct FieldTraits<std::vector<float>> {
    static constexpr FieldKind kind = FieldKind::FloatArray;
};
template <> struct FieldTraits<std::vector<std::string>> {
    static constexpr FieldKind kind = FieldKind::StringArray;
};
// A fixed array reports the kind of the matching vector; its length is not part of the kind and is
// checked only when a value is set.
template <class E, std::size_t N> struct FieldTraits<std::array<E, N>> {
    static constexpr FieldKind kind = FieldTraits<std::vector<E>>::kind;
};

template <class M> Value toValue(const M& m) {
    if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int> || std::is_same_v<M, float> ||
                  std::is_same_v<M, std::string> || std::is_same_v<M, Vec3> || std::is_same_v<M, Vec4>) {
        return Value(m);
    } else {
        using E = typename M::value_type;
        // Values carry arrays as vectors, so a std::array is copied into one as well.
        return Value(std::vector<E>(m.begin(), m.end()));
    }
}

[[noreturn]] void badFieldType(const char* expected);

// Writes m only once the value has been accepted, so a refused value leaves the field as it was.
template <class M> void fromValue(M& m, const Value& v) {
    if constexpr (std::is_same_v<M, float>) {
        // Whole numbers are accepted for a float: an int 3 is stored as 3.0f. Beyond 2^24 not
        // every int has an exact float, so 16777217 becomes 16777216.
        if (auto p = std::get_if<float>(&v))
            m = *p;
        else if (auto q = std::get_if<int>(&v))
            m = static_cast<float>(*q);
        else
            badFieldType("a number");
    } else if constexpr (std::is_same_v<M, int>) {
        // Does not take a float, not even 2.0f, so a fraction is never dropped silently.
        if (auto p = std::get_if<int>(&v))
            m = *p;
        else
            badFieldType("an integer");
    } else if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, std::string> ||
                         std::is_same_v<M, Vec3> || std::is_same_v<M, Vec4>) {
        if (auto p = std::get_if<M>(&v))
            m = *p;
        else
            badFieldType(std::is_same_v<M, bool>          ? "a boolean"
                         : std::is_same_v<M, std::string> ? "a string"
                                                          : "a vector");
    } else {
        using E = typename M::value_type;
        std::vector<E> tmp;
        if (auto p = std::get_if<std::vector<E>>(&v))
            tmp = *p;
        else if constexpr (std::is_same_v<E, float>) {
            // The same widening for lists: {1, 2} held as ints becomes {1.0f, 2.0f}. Other element
            // types must match exactly.
            if (auto q = std::get_if<std::vector<int>>(&v))
                tmp.assign(q->begin(), q->end());
            else
                badFieldType("an array of numbers");
        } else
            badFieldType("an array");
        if constexpr (std::is_same_v<M, std::vector<E>>) {
            m = std::move(tmp);
        } else {
            // Nothing is padded or cut: a std::array of 3 refuses a list of 2 or 4. The check must
            // precede the copy, which would otherwise write past the end of a longer list's
            // target.
            if (tmp.size() != m.size()) badFieldType("an array of the declared length");
            std::copy(tmp.begin(), tmp.end(), m.begin());
        }
    }
}
} // namespace detail

// Flags combine: `voltikon::Traced | voltikon::State`.
enum FieldFlags : unsigned { NotTraced = 0, Traced = 1, State = 2 };
// The built-in | on these enumerators yields an integer, which does not convert back to FieldFlags
// by itself. Traced | State gives 3, and each flag is later tested with &.
constexpr FieldFlags operator|(FieldFlags a, FieldFlags b) {
    return static_cast<FieldFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Fills the tables of one ComponentInfo, which it refers to but does not own. Its methods return
// the builder so that calls can be chained.
template <class T> class ClassBuilder {
  public:
    explicit ClassBuilder(ComponentInfo& info) : info_(info) {}

    template <class M> ClassBuilder& field(const char* name, M T::*member, FieldFlags flags = NotTraced) {
        FieldInfo f;
        f.name = name;
        f.kind = detail::FieldTraits<M>::kind;
        f.traced = flags & Traced;
        f.state = flags & State;
        f.get = [member](const Component& c) { return detail::toValue(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const Value& v) { detail::fromValue(static_cast<T&>(c).*member, v); };
        // Must come before the push_back: the current size is the slot the new field is about to
        // take, so the third field gets index 2.
        info_.fieldIndex[f.name] = info_.fields.size();
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A field kept behind accessors instead of a plain member, e.g. a clip held by reference and named by its
    // resource path. `set` throws std::invalid_argument on a value it cannot take.
    template <class G, class S>
    requires(std::is_invocable_v<const G&, const T&>&& std::is_invocable_v<const S&, T&, const Value&>)
        ClassBuilder& property(const char* name, FieldKind kind, G get, S set, FieldFlags flags = NotTraced) {
        // The kind is taken from the caller, with nothing here comparing it with what get returns
        // or set accepts.
        FieldInfo f;
        f.name = name;
        f.kind = kind;
        f.traced = flags & Traced;
        f.state = flags & State;
        f.get = [get = std::move(get)](const Component& c) -> Value { return get(static_cast<const T&>(c)); };
        f.set = [set = std::move(set)](Component& c, const Value& v) { set(static_cast<T&>(c), v); };
        info_.fieldIndex[f.name] = info_.fields.size();
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // The overloads pick the ArgKind from the method's signature. Without a parameter, the Value
    // passed is ignored.
    ClassBuilder& op(const char* name, void (T::*fn)()) {
        return addOp(name, ArgKind::None, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); });
    }
    ClassBuilder& op(const char* name, void (T::*fn)(int)) {
        // Converts through fromValue, so a wrong argument throws before the method runs.
        return addOp(name, ArgKind::Int, [fn](Component& c, const Value& v) {
            int x = 0;
            detail::fromValue(x, v);
            (static_cast<T&>(c).*fn)(x);
        });
    }
    // An int argument is widened here too, so 1 reaches the method as 1.0f.
    ClassBuilder& op(const char* name, void (T::*fn)(float)) {
        return addOp(name, ArgKind::Float, [fn](Component& c, const Value& v) {
            float x = 0;
            detail::fromValue(x, v);
            (static_cast<T&>(c).*fn)(x);
        });
    }
    ClassBuilder& op(const char* name, void (T::*fn)(bool)) {
        return addOp(name, ArgKind::Bool, [fn](Component& c, const Value& v) {
            bool x = false;
            detail::fromValue(x, v);
            (static_cast<T&>(c).*fn)(x);
        });
    }

  private:
    ClassBuilder& addOp(const char* name, ArgKind kind, Call<void(Component&, const Value&)> fn) {
        info_.opIndex[name] = info_.ops.size();
        info_.ops.push_back(OperationInfo{name, kind, std::move(fn)});
        return *this;
    }
    ComponentInfo& info_;
};

class Behaviour;

// Returns true so that a namespace-scope variable can be initialised with it, which is what makes
// the registration run at start-up.
template <class T> bool registerClass(const char* name, void (*describe)(ClassBuilder<T>&)) {
    ComponentInfo& info = Registry::instance().add(name, typeid(T));
    info.isBehaviour = std::is_base_of_v<Behaviour, T>;
    // T needs a default constructor. The caller owns the object and deletes it as a Component, so
    // that class needs a virtual destructor.
    info.create = [] { return std::unique_ptr<Component>(new T()); };
    ClassBuilder<T> b(info);
    describe(b);
    return true;
}

} // namespace voltikon

// Registers a component class. Use at namespace scope in the class's .cpp file:
//   VOLTIKON_CLASS(Button01Controller) { c.field("phase", &Button01Controller::phase, voltikon::Traced); }
#define VOLTIKON_CLASS(T)                                                                                    \
    static void voltikon_describe_##T(::voltikon::ClassBuilder<T>& c);                                       \
    [[maybe_unused]] static const bool voltikon_registered_##T =                                             \
        ::voltikon::registerClass<T>(#T, &voltikon_describe_##T);                                            \
    static void voltikon_describe_##T([[maybe_unused]] ::voltikon::ClassBuilder<T>& c)
