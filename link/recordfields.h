#pragma once
// One field list per record: the struct, its visitors and its equality are all
// generated from the same list, so adding a field touches one line and the
// wire codec, comparisons and debug printing follow automatically.
//
// A list is a macro taking a field macro F:  #define FOO_FIELDS(F) F(int32_t, a) F(std::string, b)
// LINK_RECORD(Foo, FOO_FIELDS) then defines a plain aggregate `struct Foo` with
//   visit(v)              calls v("a", a); v("b", b); (const and non-const)
//   visitPair(x, y, v)    calls v("a", x.a, y.a); ... for element-wise work
//   operator== / !=
//   recordName            "Foo", for printing

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#define LINK_FIELD_DECLARE(type, name) type name{};
#define LINK_FIELD_VISIT(type, name) v(#name, name);
#define LINK_FIELD_VISIT_PAIR(type, name) v(#name, a.name, b.name);

namespace linkdetail {
struct EqualVisitor {
    bool equal = true;
    template <class T>
    void operator()(const char *, const T &x, const T &y) { equal = equal && (x == y); }
};
}  // namespace linkdetail

#define LINK_RECORD(Name, LIST)                                                       \
    struct Name {                                                                     \
        LIST(LINK_FIELD_DECLARE)                                                      \
        static constexpr bool isLinkRecord = true;                                    \
        static constexpr const char *recordName = #Name;                              \
        template <class V> void visit(V &&v) { LIST(LINK_FIELD_VISIT) }              \
        template <class V> void visit(V &&v) const { LIST(LINK_FIELD_VISIT) }        \
        template <class V> static void visitPair(const Name &a, const Name &b, V &&v) \
        {                                                                             \
            LIST(LINK_FIELD_VISIT_PAIR)                                               \
        }                                                                             \
        friend bool operator==(const Name &a, const Name &b)                         \
        {                                                                             \
            linkdetail::EqualVisitor eq;                                              \
            visitPair(a, b, eq);                                                      \
            return eq.equal;                                                          \
        }                                                                             \
        friend bool operator!=(const Name &a, const Name &b) { return !(a == b); }   \
    };

using f32x2 = std::array<float, 2>;
using f32x3 = std::array<float, 3>;
using f32x4 = std::array<float, 4>;
using f64x4 = std::array<double, 4>;
using u32x3 = std::array<uint32_t, 3>;
using u32x4 = std::array<uint32_t, 4>;
