// Method values: resolving the class, checking the expected signature,
// calling only what the code registered, and the signature texts.

#include "engine/config/containers/VoMethod.h"

#include "engine/config/values/VoJsonDom.h"
#include "engine/core/reflection/VoReflectionUtils.h"
#include "engine/core/reflection/VoTypeRegistry.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

namespace {

class MethodHost {
public:
    static int Twice(int value) { return 2 * value; }
    static int Sum(int a, int b) { return a + b; }
    static std::string Greet(const std::string& name) { return "Hello " + name; }
    // Returns nothing, so the counter is the only proof that the call ran.
    static void Touch() { ++touched; }
    // An ordinary public function in C++; its registration below is what makes it count as
    // non-public.
    static int Secret() { return 7; }
    int Scaled(int value) const { return factor * value; }

    static inline int touched = 0;
    int factor = 3;
};

// Two classes with one name in two modules.
class MethodTwinA {
public:
    // The twins return different numbers so that a result tells which class was reached.
    static int Id() { return 1; }
};
class MethodTwinB {
public:
    static int Id() { return 2; }
};

}  // namespace

// "Twice" is registered for two functions under one name, so only the expected signature can pick
// between them.
VO_REGISTER_TYPE(MethodHost, void, "Quorvalen.Tests.Methods")
    .Method("Twice", &MethodHost::Twice)
    .Method("Twice", &MethodHost::Sum)
    .Method("Greet", &MethodHost::Greet)
    .Method("Touch", &MethodHost::Touch)
    .NonPublicMethod("Secret", &MethodHost::Secret)
    .Method("Scaled", &MethodHost::Scaled);

// The variable exists for its initializer, which registers the class before any test runs. Both
// twins share the namespace and the class name and differ only in the module.
[[maybe_unused]] static const auto gTwinA =
    VoRegisterType<MethodTwinA, void>("Quorvalen.Tests.ModuleA", "Quorvalen.Tests.Twins", "MethodTwin")
        .Method("Id", &MethodTwinA::Id);
[[maybe_unused]] static const auto gTwinB =
    VoRegisterType<MethodTwinB, void>("Quorvalen.Tests.ModuleB", "Quorvalen.Tests.Twins", "MethodTwin")
        .Method("Id", &MethodTwinB::Id);

namespace {

constexpr VoBindingFlags kPublicStatic = VoBindingFlags::Public | VoBindingFlags::Static;

// The record as data gives it, over the signature the declaring code expects.
std::shared_ptr<VoMethod> MakeMethod(const std::string& json, VoBindingFlags flags = kPublicStatic,
                                     std::type_index returnType = typeid(int),
                                     std::vector<std::type_index> params = {typeid(int)}) {
    // The signature is what the caller expects, while the JSON supplies only names. A decode
    // without error therefore does not mean that such a method exists; that comes out in
    // validation or in Invoke.
    auto method = std::make_shared<VoMethod>(flags, returnType, std::move(params));
    method->Decode(boost::json::parse(json), VoValueSource::AppBundle);
    EXPECT_EQ(method->DecodeException(), nullptr);
    return method;
}

// The validation message, or empty when the value is valid.
std::string Validate(VoMethod& method) {
    // The status has to be brought up to date before it is read.
    method.UpdateValidStatus(false);
    return method.ValidStatus() == VoValidStatus::Valid ? std::string() : method.GetValidationMessage(false);
}

TEST(VoMethodTest, ValidatedAgainstTheExpectedSignatureAndInvoked) {
    // The class is registered under "Quorvalen.Tests.Methods", so a package that gives only the
    // leading part of the namespace is enough.
    auto method = MakeMethod(R"({"Method":"Twice","Class":"MethodHost","Package":"Quorvalen.Tests"})");
    EXPECT_EQ(Validate(*method), "");
    const std::any args[] = {21};
    // Arguments and results travel as std::any, so the cast has to name the exact result type.
    EXPECT_EQ(std::any_cast<int>(method->Invoke(args)), 42);

    // The overload taking two ints is the other registered "Twice".
    auto sum = MakeMethod(R"({"Method":"Twice","Class":"MethodHost"})", kPublicStatic, typeid(int),
                          {typeid(int), typeid(int)});
    EXPECT_EQ(Validate(*sum), "");
    const std::any pair[] = {2, 5};
    EXPECT_EQ(std::any_cast<int>(sum->Invoke(pair)), 7);

    // A void method without arguments: no result.
    const int before = MethodHost::touched;
    auto touch =
        MakeMethod(R"({"Method":"Touch","Class":"MethodHost"})", kPublicStatic, VoMethod::Void, VoMethod::EmptyParams);
    EXPECT_EQ(Validate(*touch), "");
    // A void method gives an empty any rather than a placeholder value.
    EXPECT_FALSE(touch->Invoke().has_value());
    EXPECT_EQ(MethodHost::touched, before + 1);
}

TEST(VoMethodTest, ValidationFailuresInTheirOrder) {
    // The package text is checked first, then the class, then the method, and an empty message
    // means valid. Types must match exactly: Twice(int) is refused for an expected double
    // parameter and equally for an expected double result.
    struct Case {
        const char* json;
        std::type_index returnType;
        std::vector<std::type_index> params;
        VoBindingFlags flags;
        const char* message;
    } cases[] = {
        // The dot is refused before any search, even for a class that exists.
        {R"({"Method":"Twice","Class":"MethodHost","Package":"Quorvalen.Tests."})",
         typeid(int),
         {typeid(int)},
         kPublicStatic,
         "The Package must not end with a dot."},
        {R"({"Method":"Twice","Class":"NoSuchClass"})",
         typeid(int),
         {typeid(int)},
         kPublicStatic,
         "Invalid Type: Class could not be found."},
        {R"({"Method":"Twice","Class":"MethodHost","Package":"Quorvalen.Other"})",
         typeid(int),
         {typeid(int)},
         kPublicStatic,
         "Invalid Type: Class could not be found."},
        {R"({"Method":"Twice","Class":"MethodHost"})",
         typeid(int),
         {typeid(double)},
         kPublicStatic,
         "Could not resolve method"},
        {R"({"Method":"Twice","Class":"MethodHost"})",
         typeid(double),
         {typeid(int)},
         kPublicStatic,
         "Could not resolve method"},
        {R"({"Method":"Unreachable","Class":"MethodHost"})",
         typeid(int),
         {},
         kPublicStatic,
         "Could not resolve method"},
        // Non-public methods only count under NonPublic.
        {R"({"Method":"Secret","Class":"MethodHost"})", typeid(int), {}, kPublicStatic, "Could not resolve method"},
        {R"({"Method":"Secret","Class":"MethodHost"})",
         typeid(int),
         {},
         VoBindingFlags::NonPublic | VoBindingFlags::Static,
         ""},
        // An instance method is no static one.
        {R"({"Method":"Scaled","Class":"MethodHost"})",
         typeid(int),
         {typeid(int)},
         kPublicStatic,
         "Could not resolve method"},
        {R"({"Method":"Id","Class":"MethodTwin"})",
         typeid(int),
         {},
         kPublicStatic,
         "Ambiguous Type: Multiple versions of the Class were found."},
        {R"({"Method":"Id","Class":"MethodTwin","Assembly":"Quorvalen.Tests.ModuleB","Package":"Quorvalen.Tests.Twins"})",
         typeid(int),
         {},
         kPublicStatic,
         ""},
        {R"({"Method":"Id","Class":"MethodTwin","Assembly":"Quorvalen.Tests.NoModule","Package":"Quorvalen.Tests.Twins"})",
         typeid(int),
         {},
         kPublicStatic,
         "Invalid Type: Class could not be found."},
    };
    for (const Case& c : cases) {
        auto method = MakeMethod(c.json, c.flags, c.returnType, c.params);
        EXPECT_EQ(Validate(*method), c.message) << c.json;
    }
}

TEST(VoMethodTest, NamingTheModuleResolvesTwins) {
    auto ambiguous = MakeMethod(R"({"Method":"Id","Class":"MethodTwin"})", kPublicStatic, typeid(int), {});
    try {
        // Invoke resolves the class by itself, without a validation before it, and raises as an
        // exception the text that validation would report.
        ambiguous->Invoke();
        FAIL() << "expected the ambiguity to be raised";
    } catch (const VoReflectionException& error) {
        EXPECT_STREQ(error.what(), "Ambiguous Type: Multiple versions of the Class were found.");
    }
    // The package is the same for both, so the module alone decides between the results 1 and 2.
    for (const auto& [module, id] :
         {std::pair{"Quorvalen.Tests.ModuleA", 1}, std::pair{"Quorvalen.Tests.ModuleB", 2}}) {
        auto method = MakeMethod(
            std::string(R"({"Method":"Id","Class":"MethodTwin","Package":"Quorvalen.Tests.Twins","Assembly":")") +
                module + "\"}",
            kPublicStatic, typeid(int), {});
        EXPECT_EQ(std::any_cast<int>(method->Invoke()), id) << module;
    }
}

TEST(VoMethodTest, OnlyRegisteredCallablesAreReached) {
    // A function the code never registered: a clear failure, nothing called.
    auto unregistered = MakeMethod(R"({"Method":"Unreachable","Class":"MethodHost"})");
    // The exception has to name the method that was asked for, so that bad data can be traced.
    try {
        unregistered->Invoke();
        FAIL() << "expected a failure";
    } catch (const VoReflectionException& error) {
        EXPECT_NE(std::string(error.what()).find("Unreachable"), std::string::npos) << error.what();
    }
    // No class of that name is registered, so resolving fails before there is anything to call.
    auto noClass = MakeMethod(R"({"Method":"system","Class":"std"})");
    EXPECT_THROW(noClass->Invoke(), VoReflectionException);

    // An instance method selected by the flags needs a target, which a method
    // value never has.
    auto instance =
        MakeMethod(R"({"Method":"Scaled","Class":"MethodHost"})", VoBindingFlags::Public | VoBindingFlags::Instance);
    // Flags and signature match the registered method, so validation passes. The absent target
    // matters only once the method is invoked.
    EXPECT_EQ(Validate(*instance), "");
    const std::any args[] = {2};
    EXPECT_THROW(instance->Invoke(args), VoReflectionException);

    // Arguments that do not fit the method are refused.
    auto twice = MakeMethod(R"({"Method":"Twice","Class":"MethodHost"})");
    // The text is not converted, even though "21" would read as a number.
    const std::any wrong[] = {std::string("21")};
    EXPECT_THROW(twice->Invoke(wrong), VoReflectionException);
}

TEST(VoMethodTest, ModifierSignatureAndSummaryTexts) {
    // Public and NonPublic together exclude nothing, so neither word is written: with Static only
    // "static" is left, without it an empty text.
    struct Case {
        VoBindingFlags flags;
        const char* modifiers;
    } cases[] = {
        {kPublicStatic, "public static"},
        {VoBindingFlags::NonPublic, "non-public"},
        {VoBindingFlags::Public, "public"},
        {VoBindingFlags::Public | VoBindingFlags::NonPublic | VoBindingFlags::Static, "static"},
        {VoBindingFlags::Public | VoBindingFlags::NonPublic, ""},
        {VoBindingFlags::Default, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(VoMethod(c.flags).GetModifiersString(), c.modifiers);

    // The registered Greet takes a single string. The three parameters in the texts below show
    // that they are built from the expected signature, not from the method found.
    auto method = MakeMethod(R"({"Method":"Greet","Class":"MethodHost"})", kPublicStatic, typeid(std::string),
                             {typeid(std::string), typeid(int), typeid(MethodHost)});
    // The flag selects short names; without it the class comes with its full namespace and the
    // string type with std::.
    EXPECT_EQ(method->GetParametersString(true), "string, int, MethodHost");
    EXPECT_EQ(method->GetParametersString(false), "std::string, int, Quorvalen.Tests.Methods.MethodHost");
    EXPECT_EQ(method->GetSignatureString(true), "string public static Greet(string, int, MethodHost)");
    EXPECT_EQ(method->GetSummaryString(), "MethodHost: string public static Greet(string, int, MethodHost)");

    // Built without a signature: no result, no parameters, no modifiers.
    VoMethod bare;
    // Nothing is decoded yet, so the class prints as [null] and the signature is empty.
    EXPECT_EQ(bare.GetSummaryString(), "[null]: ");
    bare.Decode(boost::json::parse(R"({"Method":"Touch","Class":"MethodHost"})"), VoValueSource::AppBundle);
    // The two spaces after void enclose the empty modifier text.
    EXPECT_EQ(bare.GetSummaryString(), "MethodHost: void  Touch()");
    EXPECT_EQ(bare.Checks(), VoValidityChecks::Default);
    // No binding flags select no method.
    EXPECT_EQ(Validate(bare), "Could not resolve method");
}

TEST(VoMethodTest, RecordFieldsInDeclarationOrder) {
    VoMethod method;
    EXPECT_EQ(method.Keys(), (std::vector<std::string>{"Method", "Class", "Package", "Assembly"}));
    // A method and a class must be named. Package and module only narrow the search, so data may
    // leave them out, as many records above do.
    EXPECT_EQ(method.Method->Checks(), VoValidityChecks::NotEmpty);
    EXPECT_EQ(method.Class->Checks(), VoValidityChecks::NotEmpty);
    EXPECT_EQ(method.Package->Checks(), VoValidityChecks::Optional);
    EXPECT_EQ(method.Assembly->Checks(), VoValidityChecks::Optional);
    // Being readonly does not keep Decode from filling the field, which is how the tests above set
    // it.
    EXPECT_TRUE(method.Method->IsReadonly());
}

}  // namespace
