/*
 * Tests calling C++ member functions through a table of function ids, names and typed parameters.
 * Invoke finds the table entry, checks and converts the FPParams, calls the bound method and
 * stores what it returns in an FPValue. Counter exercises plain types, errors and registration,
 * while Binder exercises pointers that must reach a method as their own type or as null. The last
 * test covers the conversions of FPValue and ScriptValue by themselves.
 */
#include <gtest/gtest.h>

#include "host/plugin/class_desc.h"
#include "host/plugin/core_interfaces.h"
#include "host/plugin/fp_interface.h"
#include "host/scene/interface.h"

namespace {

constexpr Interface_ID COUNTER_ID(0x1234, 0x5678);

// An interface whose operations record what reached them.
class Counter : public FPInterfaceDesc {
public:
    // These ids are the keys of the table below and the values passed to Invoke.
    enum { fnAdd, fnScale, fnName, fnPick, fnColour };
    // An owner makes the interface reachable through that class descriptor, and FP_CORE makes it
    // reachable through GetCOREInterface. With neither, as in most tests here, it is used
    // directly.
    explicit Counter(ULONG interfaceFlags = 0, ClassDesc* owner = nullptr)
        : FPInterfaceDesc(
              COUNTER_ID, "Counter", "A counter", owner, interfaceFlags,
              {{fnAdd,
                "add",
                "Add",
                TYPE_INT,
                {{"a", "A", TYPE_INT}, {"b", "B", TYPE_INDEX}},
                FPMethod(&Counter::add)},
               {fnScale, "scale", "Scale", TYPE_FLOAT, {{"f", "F", TYPE_FLOAT}}, FPMethod(&Counter::scale)},
               {fnName,
                "setName",
                "Set name",
                TYPE_VOID,
                {{"name", "Name", TYPE_STRING}},
                FPMethod(&Counter::setName)},
               {fnPick, "pick", "Pick", TYPE_VALUE, {{"v", "Value", TYPE_VALUE}}, FPMethod(&Counter::pick)},
               {fnColour, "colour", "Colour", TYPE_COLOR, {}, FPMethod(&Counter::colour)}}) {}

    virtual int add(int a, int b) { return a + b; }
    virtual float scale(float f) {
        // The exception must not leave Invoke: it comes back as FPS_FAIL with this text in the
        // last error.
        if (f < 0)
            throw std::runtime_error("negative scale");
        return f * 2;
    }
    virtual void setName(const std::string& n) { name = n; }
    virtual ScriptValue pick(ScriptValue v) { return v; }
    virtual Color colour() { return {1, 0.5f, 0}; }

    std::string name;
};

TEST(FunctionPublishing, InvokeDispatchesThroughTheTable) {
    Counter c;
    FPValue result;
    FPParams p{FPValue(TYPE_INT, 2), FPValue(TYPE_INDEX, 3)};
    ASSERT_EQ(c.Invoke(Counter::fnAdd, result, &p), FPS_OK);
    EXPECT_EQ(result.type, TYPE_INT);
    EXPECT_EQ(result.i(), 5);

    // An int argument converts to a real parameter.
    FPParams q{FPValue(TYPE_INT, 4)};
    ASSERT_EQ(c.Invoke(Counter::fnScale, result, &q), FPS_OK);
    EXPECT_FLOAT_EQ(result.f(), 8.0f);

    FPParams r{FPValue(TYPE_STRING, "abc")};
    ASSERT_EQ(c.Invoke(Counter::fnName, result, &r), FPS_OK);
    EXPECT_EQ(c.name, "abc");
    // The previous call left a float in `result`, so a void function has to reset the type as
    // well.
    EXPECT_EQ(result.type, TYPE_VOID);

    int target = 0;
    FPParams s{FPValue(TYPE_VALUE, &target)};
    ASSERT_EQ(c.Invoke(Counter::fnPick, result, &s), FPS_OK);
    EXPECT_EQ(result.v().AsPointerTo<int>(), &target) << "a typed pointer survives the trip through a value";
    EXPECT_EQ(result.v().AsPointerTo<float>(), nullptr) << "and is read back only as its own type";

    // The parameter list may be left out for a function that takes none.
    ASSERT_EQ(c.Invoke(Counter::fnColour, result), FPS_OK);
    EXPECT_EQ(result.clr(), Color(1, 0.5f, 0));
    EXPECT_EQ(c.FindFn("setName"), Counter::fnName);
    EXPECT_EQ(c.FindFn("nothing"), FP_NO_FUNCTION);
    // The signature is built from the table: internal names, script type names and the return
    // type, which is left off for a void function.
    EXPECT_EQ(FPSignature(c, *c.GetFnDef(Counter::fnAdd)), "Counter.add(a: integer, b: index): integer");
    EXPECT_EQ(FPSignature(c, *c.GetFnDef("setName")), "Counter.setName(name: string)");
}

TEST(FunctionPublishing, BadCallsAreRefusedWithAReason) {
    Counter c;
    // 77 is a marker: a call that is refused must not overwrite it, whichever check turned it
    // down.
    FPValue result(TYPE_INT, 77);
    struct Case {
        FunctionID fid;
        FPParams params;
        FPStatus status;
        const char* reason;
    };
    // The cases cover an unknown id, a wrong argument count, a type that cannot convert and an
    // exception from the method. Argument numbers in the messages start at 1, so "argument 2" is
    // b.
    const Case cases[] = {
        {99, {}, FPS_NO_SUCH_FUNCTION, "no function with id 99"},
        {-1, {}, FPS_NO_SUCH_FUNCTION, "no function with id -1"},
        {Counter::fnAdd, {FPValue(TYPE_INT, 1)}, FPS_FAIL, "Counter.add takes 2 argument(s), 1 given"},
        {Counter::fnAdd,
         {FPValue(TYPE_INT, 1), FPValue(TYPE_STRING, "x")},
         FPS_FAIL,
         "Counter.add: argument 2 \"b\" must be index, got string"},
        {Counter::fnScale, {FPValue(TYPE_FLOAT, -1.0f)}, FPS_FAIL, "Counter.scale failed: negative scale"},
    };
    for (const Case& k : cases) {
        // Invoke takes a pointer to modifiable parameters, so each call works on its own copy.
        FPParams p = k.params;
        EXPECT_EQ(c.Invoke(k.fid, result, &p), k.status) << k.reason;
        EXPECT_EQ(c.GetLastError(), k.reason);
    }
    EXPECT_EQ(result.i(), 77) << "a refused call leaves the result alone";
}

TEST(FunctionPublishing, VirtualOperationsAndInvokeReachTheSameCode) {
    // An override in a further derived class is what both routes reach.
    struct Doubler : Counter {
        // The table was built with &Counter::add. A call through a pointer to a virtual member
        // still picks the final override, so both routes give 2 * (1 + 2) = 6 and not 3.
        int add(int a, int b) override { return 2 * (a + b); }
    } d;
    Counter* asBase = &d;
    EXPECT_EQ(asBase->add(1, 2), 6);
    FPValue result;
    FPParams p{FPValue(TYPE_INT, 1), FPValue(TYPE_INDEX, 2)};
    ASSERT_EQ(d.Invoke(Counter::fnAdd, result, &p), FPS_OK);
    EXPECT_EQ(result.i(), 6);
}

TEST(FunctionPublishing, ClassAndCoreInterfacesAreFoundById) {
    struct Desc : ClassDesc {
        int IsPublic() override { return 1; }
        void* Create(bool) override { return nullptr; }
        std::string ClassName() override { return "Desc"; }
        SClass_ID SuperClassID() override { return GUP_CLASS_ID; }
        Class_ID ClassID() override { return Class_ID(1, 2); }
        std::string Category() override { return {}; }
    } cd;
    // No core interface may be left over from another test, or the lookups below would find that
    // one.
    EXPECT_EQ(GetCOREInterface(COUNTER_ID), nullptr);
    {
        Counter attached(0, &cd);
        // `attached` already has the same id but no FP_CORE flag, so it does not claim the id
        // among the core interfaces and this one gets it.
        Counter core(FP_CORE);
        EXPECT_EQ(cd.GetInterface(COUNTER_ID), &attached);
        EXPECT_EQ(cd.NumInterfaces(), 1);
        EXPECT_EQ(GetCOREInterface(COUNTER_ID), &core);
        Counter second(FP_CORE);
        EXPECT_EQ(GetCOREInterface(COUNTER_ID), &core) << "the first interface to claim an id keeps it";
    }
    // The scope has ended, destroying `second`, `core` and `attached` in that order. `cd` is
    // declared outside it, so the descriptor outlives the interface attached to it.
    EXPECT_EQ(GetCOREInterface(COUNTER_ID), nullptr) << "a destroyed core interface is no longer found";
    EXPECT_EQ(cd.GetInterface(Interface_ID(9, 9)), nullptr);
}

// A peer's own view of an interface, declared apart from the function-publishing classes.
class Peer {
public:
    virtual ~Peer() = default;
    virtual int answer() = 0;
};

struct Engine {
    int frames = 0;
};

// Operations whose parameters are other pointers: a peer interface and an engine object.
class Binder : public FPInterfaceDesc, public Peer {
public:
    // Functions 0 and 3 bind the same method. Function 0 declares its parameter as an interface
    // and function 3 as a general value, so the same Peer pointer is reached by two conversion
    // paths.
    Binder()
        : FPInterfaceDesc(
              Interface_ID(7, 7), "Binder", "", nullptr, 0,
              {{0, "peerAnswer", "", TYPE_INT, {{"peer", "", TYPE_INTERFACE}}, FPMethod(&Binder::peerAnswer)},
               {1, "frames", "", TYPE_INT, {{"engine", "", TYPE_VALUE}}, FPMethod(&Binder::frames)},
               {2, "engine", "", TYPE_VALUE, {}, FPMethod(&Binder::engine)},
               {3,
                "valuePeerAnswer",
                "",
                TYPE_INT,
                {{"peer", "", TYPE_VALUE}},
                FPMethod(&Binder::peerAnswer)}}) {}
    int answer() override { return 42; }
    // Returning -1 for null lets the tests tell "no object arrived" from a real answer. frames
    // does the same, where 0 would be a possible frame count.
    virtual int peerAnswer(Peer* p) { return p ? p->answer() : -1; }
    virtual int frames(Engine* e) { return e ? e->frames : -1; }
    virtual Engine* engine() { return &own; }
    Engine own{9};
};

TEST(FunctionPublishing, PointerParametersReachTheirOwnTypes) {
    Binder b;
    FPValue result;
    // The argument is stored as an FPInterface pointer, while the method wants a Peer, an
    // unrelated base of the same object. The conversion must go through the object's real type;
    // reusing the address would point at the wrong base.
    FPParams peer{FPValue(TYPE_INTERFACE, static_cast<FPInterface*>(&b))};
    ASSERT_EQ(b.Invoke(0, result, &peer), FPS_OK);
    EXPECT_EQ(result.i(), 42) << "the interface argument is seen as the peer it also is";
    Counter other;
    // Counter is an interface but not a Peer. The call itself still succeeds with FPS_OK, and the
    // method receives null.
    FPParams notPeer{FPValue(TYPE_INTERFACE, static_cast<FPInterface*>(&other))};
    ASSERT_EQ(b.Invoke(0, result, &notPeer), FPS_OK);
    EXPECT_EQ(result.i(), -1);

    ASSERT_EQ(b.Invoke(2, result), FPS_OK);
    EXPECT_EQ(result.v().AsPointerTo<Engine>(), &b.own);

    // A value parameter gets the object only from a pointer recorded as its own type: an
    // address in an integer (what a script could make up) or a pointer of another type is no
    // object of it, and the operation sees null.
    Engine e{3};
    const Engine constant{4};
    float notEngine = 0;
    struct Case {
        FunctionID fid;
        FPValue arg;
        int answer;
        const char* what;
    };
    const Case cases[] = {
        {1, FPValue(TYPE_VALUE, &e), 3, "an engine object arrives as a typed pointer"},
        {1, FPValue(TYPE_VALUE, &constant), 4, "const aside"},
        {1, FPValue(TYPE_VALUE, ScriptValue::Integer(reinterpret_cast<std::intptr_t>(&e))), -1,
         "an integer is not an address"},
        {1, FPValue(TYPE_VALUE, static_cast<void*>(&e)), -1, "an untyped pointer is not an engine object"},
        {1, FPValue(TYPE_VALUE, &notEngine), -1, "a pointer of another type"},
        {1, FPValue(TYPE_VALUE, static_cast<FPInterface*>(&b)), -1, "an interface"},
        {1, FPValue(TYPE_VALUE, ScriptValue::String("engine")), -1, "a string"},
        {1, FPValue(TYPE_VALUE, ScriptValue()), -1, "nothing"},
        {3, FPValue(TYPE_VALUE, static_cast<FPInterface*>(&b)), 42, "an interface in a value is cross-cast"},
        {3, FPValue(TYPE_VALUE, static_cast<FPInterface*>(&other)), -1, "to null when it is not one"},
        {3, FPValue(TYPE_VALUE, &e), -1, "an engine object is no peer"},
    };
    for (const Case& k : cases) {
        FPParams args{k.arg};
        ASSERT_EQ(b.Invoke(k.fid, result, &args), FPS_OK) << k.what;
        EXPECT_EQ(result.i(), k.answer) << k.what;
    }
}

TEST(FunctionPublishing, ValuesConvertOnlyWhereTheMeaningHolds) {
    EXPECT_EQ(FPValue(TYPE_BOOL, 5).b(), true);
    // A real number given for an index loses its fraction: 2.7 becomes 2.
    EXPECT_EQ(FPValue(TYPE_INDEX, 2.7).i(), 2);
    // This one throws while the value is being built; the next line builds a valid string and
    // throws only when it is read as another type.
    EXPECT_THROW(FPValue(TYPE_INT, "text"), FPTypeError);
    EXPECT_THROW(FPValue(TYPE_STRING, "text").i(), FPTypeError);
    EXPECT_THROW(FPValue(TYPE_MTL, nullptr).n(), FPTypeError);
    FPValue list(TYPE_STRING_TAB, std::vector<std::string>{"a", "b"});
    EXPECT_EQ(list.tab<std::string>().size(), 2u);
    // String and file name lists convert to each other here without building a new value first.
    EXPECT_TRUE(list.ConvertsTo(TYPE_FILENAME_TAB));
    list.Free();
    EXPECT_EQ(list.type, TYPE_VOID);
    EXPECT_EQ(ScriptValue::Integer(42).AsInteger(), 42);
    EXPECT_EQ(FPValue(TYPE_VALUE, 5).v(), ScriptValue::Integer(5));
    EXPECT_EQ(FPValue(TYPE_VALUE, "s").v(), ScriptValue::String("s"));
    EXPECT_EQ(ScriptValue::String("x").AsPointer(), nullptr);
    int x = 0;
    // An integer never turns into a pointer, even when it holds the address of a live object.
    EXPECT_EQ(ScriptValue::Integer(reinterpret_cast<std::intptr_t>(&x)).AsPointer(), nullptr);
    EXPECT_EQ(ScriptValue::Pointer(static_cast<void*>(&x)).AsPointer(), &x);
    // A void pointer records no object type, so the raw address can be read back but not as an
    // int.
    EXPECT_EQ(ScriptValue::Pointer(static_cast<void*>(&x)).AsPointerTo<int>(), nullptr);
    // Equality looks at the recorded type as well as the address. const does not count as a
    // difference, but int and void do, as the next line shows.
    EXPECT_EQ(ScriptValue::Pointer(&x), ScriptValue::Pointer(static_cast<const int*>(&x)));
    EXPECT_FALSE(ScriptValue::Pointer(&x) == ScriptValue::Pointer(static_cast<void*>(&x)));
}

} // namespace
