/*
 * Fills in documentation texts by calling back into the class that carries them. Inject checks its
 * inputs, copies the text and calls ReplaceInjectTag until that finds no complete tag, so a tag
 * inside an inserted text is expanded too. A counter stops texts that keep producing tags.
 */
#include "engine/core/reflection/VoEditorAnnotations.h"

#include <any>
#include <stdexcept>

#include "engine/core/base/VoDebug.h"
#include "engine/core/reflection/VoReflectionUtils.h"

namespace {

std::string QualifiedNameOf(const VoType* type) { return type == nullptr ? std::string("null") : type->FullName(); }

// Every non-overlapping copy of what, left to right; the inserted text is
// not searched again.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    std::size_t position = 0;
    while ((position = text.find(what, position)) != std::string::npos) {
        text.replace(position, what.size(), with);
        position += with.size();
    }
}

}  // namespace

std::string InjectDocumentationAttribute::Inject(const VoType* callerClass,
                                                 std::optional<std::string_view> text) const {
    if (callerClass == nullptr) throw std::invalid_argument("Invalid param:  callerType == null");
    if (!text.has_value()) throw std::invalid_argument("Invalid param:  text == null");
    if (InjectDelegateMethodName.empty()) {
        throw std::invalid_argument("Missing InjectDelegateMethodName on InjectDocumentation attribute in class " +
                                    callerClass->FullName());
    }
    std::string result(*text);
    int replacements = 0;
    while (ReplaceInjectTag(result, callerClass)) {
        // 1000 replacements pass; the 1001st, already carried out, logs the error and ends the
        // loop, and the text is returned as it then stands.
        if (++replacements > MaxReplacements) {
            VoDebug::LogError("Infinite loop error with InjectDocumentationAttribute.");
            break;
        }
    }
    return result;
}

bool InjectDocumentationAttribute::ReplaceInjectTag(std::string& text, const VoType* callerClass) const {
    std::size_t start = text.find(StartTag);
    if (start == std::string::npos) return false;
    std::size_t end = text.find(EndTag, start);
    // An unclosed tag stays in the text, and the false result ends the loop in Inject.
    if (end == std::string::npos) {
        VoDebug::LogError("Missing closing {0} tag in class {1}", EndTag, QualifiedNameOf(callerClass));
        return false;
    }
    // With "hp" between the tags and start at 2, end is 12: argument is the 2 characters from 10,
    // tagged the 19 characters from 2.
    std::string argument = text.substr(start + StartTag.size(), end - start - StartTag.size());
    std::string tagged = text.substr(start, end + EndTag.size() - start);

    std::any args[] = {std::any(argument)};
    std::any result = VoReflectionUtils::InvokePublicStaticMethod(callerClass, InjectDelegateMethodName, args);
    // The pointer form of any_cast gives null instead of throwing, so a result that holds no
    // std::string just removes the tag.
    const std::string* replacement = std::any_cast<std::string>(&result);
    ReplaceAll(text, tagged, replacement != nullptr ? std::string_view(*replacement) : std::string_view{});
    return true;
}
