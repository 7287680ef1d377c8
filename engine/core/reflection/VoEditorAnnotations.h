#pragma once
// Marks that the authoring editor reads on classes and fields. They are plain
// data attached to registry entries (VoTypeBuilder::Annotate and Field); the
// running game does not consult them, except for documentation texts, which
// can carry tags filled in by a static method of the class.

#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

class VoType;

// Shown folded open in the value inspector.
struct AutoFoldoutAttribute {};

struct DocumentationAttribute {
    std::string Message;
};

// Display name of a class in the editor.
struct FriendlyNameAttribute {
    std::string FriendlyName;
};

// A large container field not shown as a whole.
struct HideContainerAttribute {};

// Named for the value factory; nothing carries it.
struct IgnoreInFactoryAttribute {};

struct InfoBoxAttribute {
    std::string Message;
};

// A button in the inspector that calls a static method.
struct InspectorButtonAttribute {
    std::string ButtonText;
    std::string StaticDelegateMethodName;
    std::string ClassName;
};

// A text field whose value is a key of a dictionary field of another class.
struct KeySetAttribute {
    std::type_index OwningClass = typeid(void);
    std::string DictionaryVariable;
    bool AllowEmptyKey = false;
};

// A text class shown in a fixed-width font.
struct MonospaceFontAttribute {};

// A field shown read-only.
struct NotEditableInInspectorAttribute {
    bool ForceShow = false;
};

// The engine's tooltip on a field.
struct TooltipAttribute {
    std::string Tooltip;
};

// A class whose documentation texts hold "<inject>argument</inject>" tags,
// each replaced by what the class's public static method
// InjectDelegateMethodName (taking and returning std::string) gives for the
// argument.
struct InjectDocumentationAttribute {
    static constexpr std::string_view StartTag = "<inject>";
    static constexpr std::string_view EndTag = "</inject>";
    // Replacements after which a text is taken to inject itself for ever.
    static constexpr int MaxReplacements = 1000;

    std::string InjectDelegateMethodName;

    // The text with every tag replaced. A missing class or text, or an empty
    // method name, raises std::invalid_argument; a failing method call
    // raises what the reflection layer raises.
    std::string Inject(const VoType* callerClass, std::optional<std::string_view> text) const;

    // Replaces the first tag of text, and every other copy of that same
    // tagged part, in place; true when it replaced one.
    bool ReplaceInjectTag(std::string& text, const VoType* callerClass) const;
};
