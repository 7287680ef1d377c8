#include "engine/core/reflection/VoEditorAnnotations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/reflection/VoReflectionUtils.h"
#include "platform/engine/PlatformLog.h"

namespace {

constexpr std::string_view kModule = "Quorv.Tests.Annotations";

struct AnnBase {};
struct AnnDerived : AnnBase {};

int g_calls = 0;

// Fills tags: "a" -> "[a]", "nestN" -> a text holding the tag for nestN-1,
// "loop" -> its own tag again.
struct InjDoc {
    static std::string Fill(const std::string& key) {
        ++g_calls;
        if (key == "loop") return "<inject>loop</inject>";
        if (key.rfind("nest", 0) == 0) {
            int depth = std::stoi(key.substr(4));
            return depth == 0 ? std::string("end")
                              : "<" + std::to_string(depth) + "><inject>nest" + std::to_string(depth - 1) + "</inject>";
        }
        return "[" + key + "]";
    }
    static int Number(const std::string&) {
        ++g_calls;
        return 5;
    }
};

// Documentation tags on a field that carries its own injection.
struct InjField {
    static std::string Upper(const std::string& key) {
        std::string out = key;
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
        return out;
    }
};

}  // namespace

VO_REGISTER_TYPE_IN(kModule, AnnBase, void, "Quorv.Tests.Ann")
    .Annotate(DocumentationAttribute{"Base doc"})
    .Annotate(FriendlyNameAttribute{"Base"})
    .Field("Table", HideContainerAttribute{})
    .NonPublicField("Secret", DocumentationAttribute{"secret doc"}, TooltipAttribute{"secret tip"});
VO_REGISTER_TYPE_IN(kModule, AnnDerived, AnnBase, "Quorv.Tests.Ann")
    .Annotate(FriendlyNameAttribute{"Derived"})
    .Field("Size", DocumentationAttribute{"The size"}, DocumentationAttribute{"Second"},
           NotEditableInInspectorAttribute{true});
VO_REGISTER_TYPE_IN(kModule, InjDoc, void, "Quorv.Tests.Ann")
    .Annotate(InjectDocumentationAttribute{"Fill"})
    .Annotate(DocumentationAttribute{"Value of <inject>a</inject>."})
    .Field("Count", DocumentationAttribute{"Counts <inject>b</inject>"}, TooltipAttribute{"tip <inject>c</inject>"})
    .Field("Plain")
    .Method("Fill", &InjDoc::Fill)
    .Method("Number", &InjDoc::Number);
VO_REGISTER_TYPE_IN(kModule, InjField, void, "Quorv.Tests.Ann")
    .Field("Name", DocumentationAttribute{"Name in <inject>caps</inject>"}, InjectDocumentationAttribute{"Upper"})
    .Method("Upper", &InjField::Upper);

namespace {

using R = VoReflectionUtils;

class VoEditorAnnotationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls = 0;
        _previous = platform::PlatformLog::SetSink(_sink);
    }
    void TearDown() override { platform::PlatformLog::SetSink(_previous); }

    int LinesContaining(std::string_view text) const {
        auto lines = _sink->Texts();
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    std::string Inject(std::string_view text, std::string method = "Fill") const {
        return InjectDocumentationAttribute{std::move(method)}.Inject(VoTypeOf<InjDoc>(), text);
    }

    std::shared_ptr<platform::CapturingLogSink> _sink = std::make_shared<platform::CapturingLogSink>();
    std::shared_ptr<platform::LogSink> _previous;
};

TEST_F(VoEditorAnnotationsTest, ClassAnnotationsWithAndWithoutInheritance) {
    const VoType* derived = VoTypeOf<AnnDerived>();
    EXPECT_EQ(R::GetClassAttribute<FriendlyNameAttribute>(derived, false)->FriendlyName, "Derived");
    auto names = R::GetClassAttributes<FriendlyNameAttribute>(derived, true);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1]->FriendlyName, "Base");
    EXPECT_EQ(R::GetClassAttribute<DocumentationAttribute>(derived, false), nullptr);
    EXPECT_EQ(R::GetClassAttribute<DocumentationAttribute>(derived, true)->Message, "Base doc");
    EXPECT_TRUE(R::GetClassAttributes<AutoFoldoutAttribute>(derived, true).empty());

    EXPECT_EQ(R::GetDocumentationOnClass(derived, true), "Base doc");
    EXPECT_EQ(R::GetDocumentationOnClass(derived, false), std::nullopt);
}

TEST_F(VoEditorAnnotationsTest, FieldAnnotationsFollowTheFilter) {
    const VoType* derived = VoTypeOf<AnnDerived>();
    EXPECT_EQ(R::GetFieldAttribute<DocumentationAttribute>("Size", derived)->Message, "The size");
    EXPECT_EQ(R::GetFieldAttributes<DocumentationAttribute>("Size", derived).size(), 2u);
    EXPECT_TRUE(R::GetFieldAttribute<NotEditableInInspectorAttribute>("Size", derived)->ForceShow);
    // A base class's field, non-public: seen with the default filter only.
    EXPECT_NE(R::GetFieldAttribute<DocumentationAttribute>("Secret", derived), nullptr);
    EXPECT_EQ(R::GetFieldAttribute<DocumentationAttribute>("Secret", derived, R::PublicInstance), nullptr);
    EXPECT_EQ(R::GetFieldAttribute<HideContainerAttribute>("Table", derived, R::PublicStatic), nullptr);
    EXPECT_EQ(R::GetFieldAttribute<DocumentationAttribute>("Missing", derived), nullptr);
    EXPECT_TRUE(R::GetFieldAttributes<TooltipAttribute>("Size", derived).empty());

    EXPECT_EQ(R::GetDocumentationOnField("Secret", derived), "secret doc");
    EXPECT_EQ(R::GetTooltip("Secret", derived), "secret tip");
    EXPECT_EQ(R::GetTooltip("Size", derived), std::nullopt);
    EXPECT_EQ(R::GetDocumentationOnField("Missing", derived), std::nullopt);
}

TEST_F(VoEditorAnnotationsTest, DocumentationTextsAreInjected) {
    const VoType* doc = VoTypeOf<InjDoc>();
    EXPECT_EQ(R::GetDocumentationOnClass(doc, false), "Value of [a].");
    EXPECT_EQ(R::GetDocumentationOnField("Count", doc), "Counts [b]");
    EXPECT_EQ(R::GetTooltip("Count", doc), "tip [c]");
    EXPECT_EQ(R::GetDocumentationOnField("Plain", doc), std::nullopt);
    EXPECT_EQ(R::GetDocumentationOnField("Name", VoTypeOf<InjField>()), "Name in CAPS");
}

TEST_F(VoEditorAnnotationsTest, EachDistinctTagIsOneCall) {
    struct Case {
        std::string_view text;
        std::string expected;
        int calls;
    };
    const Case cases[] = {
        {"no tags", "no tags", 0},
        {"<inject>a</inject> and <inject>b</inject>", "[a] and [b]", 2},
        // The same tagged part twice is replaced in one step.
        {"<inject>a</inject>-<inject>a</inject>", "[a]-[a]", 1},
        {"<inject></inject>|", "[]|", 1},
        // A filled text holding a new tag is filled again.
        {"<inject>nest2</inject>", "<2><1>end", 3},
    };
    for (const Case& c : cases) {
        g_calls = 0;
        EXPECT_EQ(Inject(c.text), c.expected) << c.text;
        EXPECT_EQ(g_calls, c.calls) << c.text;
    }
    EXPECT_EQ(LinesContaining("InjectDocumentation"), 0);
}

TEST_F(VoEditorAnnotationsTest, SelfRenewingTagStopsAfterTheLimit) {
    EXPECT_EQ(Inject("x<inject>loop</inject>"), "x<inject>loop</inject>");
    EXPECT_EQ(g_calls, InjectDocumentationAttribute::MaxReplacements + 1);
    EXPECT_EQ(LinesContaining("Infinite loop error with InjectDocumentationAttribute."), 1);
}

TEST_F(VoEditorAnnotationsTest, StartTagWithoutEndTagIsLeftAlone) {
    EXPECT_EQ(Inject("a <inject>b"), "a <inject>b");
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(LinesContaining("Missing closing </inject> tag in class Quorv.Tests.Ann.InjDoc"), 1);
    // An end tag before the start tag does not close it.
    std::string text = "</inject> <inject>b";
    EXPECT_FALSE(InjectDocumentationAttribute{"Fill"}.ReplaceInjectTag(text, VoTypeOf<InjDoc>()));
    EXPECT_EQ(text, "</inject> <inject>b");
    EXPECT_EQ(LinesContaining("Missing closing"), 2);
}

TEST_F(VoEditorAnnotationsTest, ResultThatIsNoTextCountsAsEmpty) {
    EXPECT_EQ(Inject("(<inject>a</inject>)", "Number"), "()");
    EXPECT_EQ(g_calls, 1);
}

TEST_F(VoEditorAnnotationsTest, BadArgumentsAreRefused) {
    auto message = [](const std::function<void()>& action) -> std::string {
        try {
            action();
        } catch (const std::invalid_argument& error) {
            return error.what();
        }
        return "no error";
    };
    InjectDocumentationAttribute fill{"Fill"};
    EXPECT_EQ(message([&] { fill.Inject(nullptr, "text"); }), "Invalid param:  callerType == null");
    EXPECT_EQ(message([&] { fill.Inject(VoTypeOf<InjDoc>(), std::nullopt); }), "Invalid param:  text == null");
    EXPECT_EQ(message([] { InjectDocumentationAttribute{}.Inject(VoTypeOf<InjDoc>(), "text"); }),
              "Missing InjectDelegateMethodName on InjectDocumentation attribute in class Quorv.Tests.Ann.InjDoc");
    // A method the class does not have fails as the reflection layer does.
    EXPECT_THROW(Inject("<inject>a</inject>", "Nope"), VoReflectionException);
}

}  // namespace
