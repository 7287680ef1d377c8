// Fields, properties and method annotations reached by name through the type
// registry: public and private, read and written, on the class named, on its
// bases and on the instance's own class.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/reflection/VoReflectionUtils.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "framework/ReflectionUtil.h"

namespace membertest {

using namespace Thornvale::UF::Util;

// Two registration chains describe a base class and a class derived from it, and the tests then
// look their members up by string. By-name writes are checked mostly through plain accessors such
// as Secret and Watts, so a wrong write cannot be hidden by an equally wrong by-name read.
// Non-public members enter through each class's own RegisterMembers, since only code inside the
// class can name them. Failures run from a table that pairs a lambda with the exact message it
// must raise.
struct Obsolete {
    std::string Reason;
};
// An empty tag, found by its type alone. Both Refresh methods carry it, so a lookup on the
// override has two candidates to choose between.
struct Exposed {};

class Gadget {
public:
    virtual ~Gadget() = default;

    std::string Label = "plain";
    // Being const, it can be read by name but not written; the failure table relies on that
    // refusal.
    const int Serial = 7;

    int Charge() const { return _charge; }
    void SetCharge(int charge) { _charge = charge; }
    std::string Title() const { return "gadget " + Label; }

    virtual void Refresh() {}

    int Secret() const { return _secret; }
    const std::shared_ptr<std::string>& Note() const { return _note; }

private:
    // RegisterMembers is private, so VoTypeAccess needs this friendship to reach it. The pointers
    // to private members are formed inside the class, where access is allowed.
    friend struct ::VoTypeAccess;
    static void RegisterMembers(VoTypeBuilder<Gadget>& type) {
        type.NonPublicField("_secret", &Gadget::_secret)
            .NonPublicField("_note", &Gadget::_note)
            .NonPublicProperty("Hidden", &Gadget::Hidden, &Gadget::SetHidden)
            .NonPublicMethod("Poke", &Gadget::Poke);
    }
    // The factor of ten tells property access from field access: writing 90 stores 9, and reading
    // gives 90 again. The setter's integer division drops the last digit, so 95 would also store
    // 9.
    int Hidden() const { return _secret * 10; }
    void SetHidden(int value) { _secret = value / 10; }
    void Poke(int by) { _secret += by; }

    int _charge = 1;
    int _secret = 3;
    // Stays null, as nothing in the class assigns it; the test of an empty value depends on this.
    std::shared_ptr<std::string> _note;
};

class Lamp : public Gadget {
public:
    void Refresh() override {}
    double Brightness = 0.5;

private:
    friend struct ::VoTypeAccess;
    static void RegisterMembers(VoTypeBuilder<Lamp>& type) { type.NonPublicField("_watts", &Lamp::_watts); }
    int _watts = 40;

public:
    int Watts() const { return _watts; }
};

// Title has a getter and no setter, and Annotated has an annotation but no member pointer. Both
// names can therefore be found, yet writing the first and reading the second must fail.
VO_REGISTER_TYPE(Gadget, void, "Tests.Members")
    .Field("Label", &Gadget::Label)
    .Field("Serial", &Gadget::Serial)
    .Field("Annotated", Exposed{})
    .Property("Charge", &Gadget::Charge, &Gadget::SetCharge)
    .Property("Title", &Gadget::Title)
    .Method("Refresh", &Gadget::Refresh, Obsolete{"use Update"}, Exposed{})
    .Members();
// Naming Gadget as the base lets lookups through Lamp find _secret, Charge, Title and Serial,
// which are not repeated here. Refresh is registered again without Obsolete, so that annotation
// can come only from the base.
VO_REGISTER_TYPE(Lamp, Gadget, "Tests.Members")
    .Field("Brightness", &Lamp::Brightness)
    .Method("Refresh", &Lamp::Refresh, Exposed{})
    .Members();

TEST(ReflectionMembersTest, PrivateFieldsAreReadAndWrittenOnTheClassAndItsBases) {
    Lamp lamp;
    ReflectionUtil::SetPrivateField<Gadget>(lamp, "_secret", 11);
    EXPECT_EQ(lamp.Secret(), 11);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((ReflectionUtil::GetPrivateField<Gadget, int>(lamp, "_secret")), 11);
    // Lamp's lookup reaches its base's field, through the registry instance too.
    auto shared = std::make_shared<Lamp>();
    const VoInstance instance = VoInstance::Of(shared);
    ReflectionUtil::SetPrivateField<Lamp>(instance, "_secret", 12);
    ReflectionUtil::SetPrivateField<Lamp>(instance, "_watts", 60);
    EXPECT_EQ(shared->Secret(), 12);
    EXPECT_EQ(shared->Watts(), 60);
    // No class is named in this call, and Gadget has no _watts, so the search must have started
    // from Lamp.
    EXPECT_EQ(ReflectionUtil::GetPrivateFieldSlow<int>(instance, "_watts"), 60);
    EXPECT_EQ(ReflectionUtil::GetPrivateField<int>(instance, VoTypeOf<Gadget>(), "_secret"), 12);

    // An empty value reads as none; a value of another type is a cast failure.
    EXPECT_EQ((ReflectionUtil::GetPrivateField<Gadget, std::shared_ptr<std::string>>(lamp, "_note")), nullptr);
    // The lookup succeeds and the value is an int; the exact-type cast to a string is what throws,
    // so this is not a VoReflectionException.
    EXPECT_THROW((ReflectionUtil::GetPrivateField<Gadget, std::string>(lamp, "_secret")), std::bad_any_cast);
}

TEST(ReflectionMembersTest, PropertiesGoThroughTheirGetterAndSetter) {
    Gadget gadget;
    ReflectionUtil::SetPublicProperty<Gadget>(gadget, "Charge", 5);
    EXPECT_EQ(gadget.Charge(), 5);
    ReflectionUtil::SetPrivateProperty<Gadget>(gadget, "Hidden", 90);
    EXPECT_EQ(gadget.Secret(), 9);
    EXPECT_EQ((ReflectionUtil::GetPrivateProperty<Gadget, int>(gadget, "Hidden")), 90);

    // The slow form looks at the instance's own class, a Lamp here.
    auto lamp = std::make_shared<Lamp>();
    ReflectionUtil::SetPublicPropertySlow(VoInstance::Of(lamp), "Charge", 8);
    EXPECT_EQ(lamp->Charge(), 8);
    // A new Lamp holds a _secret of 3, so the inherited getter returns 3 * 10 = 30.
    EXPECT_EQ(ReflectionUtil::GetPrivateProperty<int>(VoInstance::Of(lamp), VoTypeOf<Lamp>(), "Hidden"), 30);
    EXPECT_EQ(std::any_cast<std::string>(VoReflectionUtils::GetPropertyValue(
                  VoTypeOf<Lamp>(), "Title", VoReflectionUtils::PublicInstance, VoInstance::Of(lamp))),
              "gadget plain");
}

// What fails, and the message it fails with.
struct MemberFailure {
    // Becomes the suffix of the generated test name, so it must be unique within the table and use
    // only characters valid there.
    const char* name;
    std::function<void()> access;
    const char* message;
};

class ReflectionMemberFailureTest : public ::testing::TestWithParam<MemberFailure> {};

// Only VoReflectionException is caught; another exception type escapes the body and is reported by
// the test framework as a failure. The whole message is compared, so a change of wording breaks
// the case.
TEST_P(ReflectionMemberFailureTest, RaisesNamingTheMember) {
    try {
        GetParam().access();
        FAIL() << "no failure";
    } catch (const VoReflectionException& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// Created on first use and alive until exit, so lambdas without captures can share it. The cases
// using it expect a refusal, so it should keep its initial values whatever order they run in.
Gadget& SharedGadget() {
    static Gadget gadget;
    return gadget;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReflectionMemberFailureTest,
    ::testing::Values(
        MemberFailure{"MissingField", [] { ReflectionUtil::SetPrivateField<Gadget>(SharedGadget(), "_none", 1); },
                      "Could not find field _none with binding flags Instance, NonPublic in type "
                      "Tests.Members.Gadget"},
        // A public field is not a private one.
        MemberFailure{"PublicIsNotPrivate",
                      [] { ReflectionUtil::SetPrivateField<Gadget>(SharedGadget(), "Label", std::string("x")); },
                      "Could not find field Label with binding flags Instance, NonPublic in type "
                      "Tests.Members.Gadget"},
        MemberFailure{"PrivateIsNotPublic",
                      [] { ReflectionUtil::SetPublicProperty<Gadget>(SharedGadget(), "Hidden", 1); },
                      "Could not find property Hidden with binding flags Instance, Public in type "
                      "Tests.Members.Gadget"},
        MemberFailure{"WrongValueType", [] { ReflectionUtil::SetPrivateField<Gadget>(SharedGadget(), "_secret", 1.5); },
                      "Object of type 'double' cannot be converted to type 'int'."},
        MemberFailure{"ReadOnlyProperty",
                      [] { ReflectionUtil::SetPublicProperty<Gadget>(SharedGadget(), "Title", std::string("x")); },
                      "The property Title of type Tests.Members.Gadget cannot be written by name"},
        MemberFailure{"ConstField",
                      [] {
                          // The value is an int like the field itself, so the refusal comes from
                          // constness and not from a type mismatch.
                          VoReflectionUtils::SetFieldValue(VoTypeOf<Gadget>(), "Serial",
                                                           VoReflectionUtils::PublicInstance,
                                                           VoInstance::Of(std::make_shared<Gadget>()), std::any(1));
                      },
                      "The field Serial of type Tests.Members.Gadget cannot be written by name"},
        MemberFailure{"FieldOfAnnotationsOnly",
                      [] {
                          // The message differs from the one for an unknown name: the field is
                          // found, but there is nothing to read it through.
                          VoReflectionUtils::GetFieldValue(VoTypeOf<Gadget>(), "Annotated",
                                                           VoReflectionUtils::PublicInstance,
                                                           VoInstance::Of(std::make_shared<Gadget>()));
                      },
                      "The field Annotated of type Tests.Members.Gadget cannot be read by name"},
        // A Gadget is not a Lamp: Lamp's own field is not on it.
        MemberFailure{"NotAnObjectOfTheClass",
                      [] {
                          VoReflectionUtils::GetFieldValue(VoTypeOf<Lamp>(), "Brightness",
                                                           VoReflectionUtils::PublicInstance,
                                                           VoInstance::Of(std::make_shared<Gadget>()));
                      },
                      "Object does not match target type."}),
    [](const ::testing::TestParamInfo<MemberFailure>& info) { return std::string(info.param.name); });

TEST(ReflectionMembersTest, PublicFieldsAndConstFieldsByName) {
    auto lamp = std::make_shared<Lamp>();
    const VoInstance instance = VoInstance::Of(lamp);
    // The any must hold a double to match the field. 0.75 is exact in binary, so comparing with
    // plain equality is sound.
    VoReflectionUtils::SetFieldValue(VoTypeOf<Lamp>(), "Brightness", VoReflectionUtils::PublicInstance, instance,
                                     std::any(0.75));
    EXPECT_EQ(lamp->Brightness, 0.75);
    EXPECT_EQ(std::any_cast<int>(VoReflectionUtils::GetFieldValue(VoTypeOf<Lamp>(), "Serial",
                                                                  VoReflectionUtils::PublicInstance, instance)),
              7);
}

TEST(ReflectionMembersTest, MethodAttributesIncludeThoseOfTheOverriddenMethod) {
    // Calling front needs a non-empty list; the assertion below then checks that the override
    // comes first, not the base method.
    const VoMethodInfo* lampRefresh =
        VoTypeOf<Lamp>()->GetMethods("Refresh", VoReflectionUtils::PublicInstance).front();
    ASSERT_EQ(lampRefresh->DeclaringType, VoTypeOf<Lamp>());
    // Its own first, then the base method's.
    EXPECT_NE(MethodInfoExtensions::GetCustomAttribute<Exposed>(lampRefresh), nullptr);
    // Comparing addresses shows which Exposed was picked, since a non-null result could equally be
    // the base method's.
    EXPECT_EQ(MethodInfoExtensions::GetCustomAttribute<Exposed>(lampRefresh),
              lampRefresh->Annotations.First<Exposed>());
    const Obsolete* inherited = MethodInfoExtensions::GetCustomAttribute<Obsolete>(lampRefresh);
    // Stops the test here on null, before the pointer is dereferenced.
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(inherited->Reason, "use Update");
    EXPECT_EQ(MethodInfoExtensions::GetCustomAttribute<std::string>(lampRefresh), nullptr);

    // The private method registered by the class itself is called by name.
    auto gadget = std::make_shared<Gadget>();
    // Arguments travel as a vector of any, here one int for Poke's parameter. The initial 3 plus 4
    // gives the 7 expected below.
    ReflectionUtil::CallPrivateInstanceMethod(VoInstance::Of(gadget), "Poke", std::vector<std::any>{std::any(4)});
    EXPECT_EQ(gadget->Secret(), 7);
}

}  // namespace membertest
