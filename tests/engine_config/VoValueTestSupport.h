/*
 * Gives the value tests stand-alone building blocks: a leaf whose decoding does nothing, a
 * container that counts the notices it gets, and two scope objects for process-wide state. A child
 * handed to the container gets a key and a raw pointer back to it, and a source change reported to
 * the container climbs through that pointer from one container to the next. The scope objects
 * change the log sink and the application settings on construction and again on destruction, so
 * they belong on the stack of a single test.
 */
#pragma once
// Small concrete kinds for the value-model tests: a leaf over any T and a
// container whose kind (record or list) and sync answer the test chooses.

#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValueType.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlatformLog.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A leaf over any native type; decoding and encoding are not its concern.
template <class T>
class TestLeaf : public VoValueType<T> {
public:
    using VoValueType<T>::VoValueType;
    explicit TestLeaf(VoValidityChecks checks = VoValidityChecks::Default) : VoValueType<T>(checks) {}
    TestLeaf(T defaultValue, VoValidityChecks checks) : VoValueType<T>(std::move(defaultValue), checks) {}
    explicit TestLeaf(std::shared_ptr<const VoValidator> validator) : VoValueType<T>(std::move(validator)) {}
    TestLeaf(T defaultValue, std::shared_ptr<const VoValidator> validator)
        : VoValueType<T>(std::move(defaultValue), std::move(validator)) {}

    VoValueNativeType NativeType() const override { return nativeType; }
    bool IsEmpty() const override { return false; }
    // Hands the type's zero to GetDefault as its argument, so a leaf built without a default still
    // has a value to pass on.
    void SetToDefault(VoValueSource source) override {
        this->SetValueInternal(this->GetDefault(VoValueTraits<T>::Zero()), source);
    }
    // Having no encoding means that TestContainer::Encode leaves this leaf out of its object
    // instead of writing a null.
    std::optional<boost::json::value> Encode(VoValueSource) override { return std::nullopt; }
    void DecodeInternal(const boost::json::value&, VoValueSource) override {}
    // Reports a change even when the new value equals the current one, so a test can tell that a
    // merge ran at all.
    T Merge(const T&, T newValue, bool& changed) override {
        changed = true;
        return newValue;
    }
    std::string AsTextForRange() const { return this->ToString(); }

    // Exposed for the tests.
    using VoValueType<T>::GetDefault;
    using VoValueType<T>::MergeInternal;

    // Starts as Bool whatever T is; a test that depends on the native type must set it first.
    VoValueNativeType nativeType = VoValueNativeType::Bool;
};

// A record or list of values, in insertion order. Records the notices it gets.
class TestContainer : public VoValueT<std::shared_ptr<int>>, public IVoValueContainer {
public:
    explicit TestContainer(VoValueNativeType kind = VoValueNativeType::Dictionary, bool syncRoot = false)
        : VoValueT(VoValidityChecks::Default), _kind(kind), _syncRoot(syncRoot) {
        SetContainerKind(VoContainerKind::Other);
        // A container starts undefined; most tests want a defined one.
        SetValueInternal(std::make_shared<int>(0), VoValueSource::AppBundle);
    }
    TestContainer(std::shared_ptr<const VoValidator> validator, VoValueNativeType kind)
        : VoValueT(std::move(validator)), _kind(kind) {
        SetContainerKind(VoContainerKind::Other);
        SetValueInternal(std::make_shared<int>(0), VoValueSource::AppBundle);
    }
    // Children are shared and a test may keep one longer than the container. Clearing the back
    // pointer keeps such a child from pointing at a destroyed container.
    ~TestContainer() override {
        for (auto& child : children) {
            if (child) child->SetContainer(nullptr);
        }
    }

    // Returns the child under its own type, so a test can create, add and keep it in one
    // statement. In a list the given key is ignored and the position is used: the third child gets
    // "2". The position is read before push_back, and null entries count towards it.
    template <class V>
    std::shared_ptr<V> Add(std::string key, std::shared_ptr<V> child) {
        if (child) {
            child->SetKey(_kind == VoValueNativeType::List ? std::to_string(children.size()) : std::move(key));
            child->SetContainer(this);
        }
        children.push_back(child);
        return child;
    }
    // Leaves a hole in the list. Encode, ValidateInner and the destructor skip it, while
    // IterateValues passes it to the visitor as a null pointer.
    void AddNull() { children.push_back(nullptr); }

    // IVoValueContainer
    VoValue& AsValue() noexcept override { return *this; }
    const VoValue& AsValue() const noexcept override { return *this; }
    int Count() const override { return static_cast<int>(children.size()); }
    // Records the notice before acting on it. A container that is still undefined takes the source
    // only if the child defines its parent; a defined one takes it either way.
    void OnChildSourceChanged(VoValue* child, VoValueSource source, bool definesParent) override {
        ++notices;
        lastChild = child;
        lastSource = source;
        if (definesParent || !IsUndefined()) AddSource(source);
        // The next container up is told about this container, not about the leaf, so its lastChild
        // is its own direct child.
        if (IVoValueContainer* container = Container()) container->OnChildSourceChanged(this, source, definesParent);
    }
    bool HasUndefinedChildren() const override { return false; }
    bool ChildRequiresUpload(const VoValue*) const override { return false; }
    // Stops at the first visitor call that returns false and passes that false on; an empty
    // container gives true.
    bool IterateValues(const VoValueIteratorDelegate& visitor) override {
        for (auto& child : children) {
            if (!visitor(child.get())) return false;
        }
        return true;
    }
    void CustomMerge(VoValue&) override {}
    std::string GetSummaryString() const override { return {}; }

    // VoValue
    bool SyncEnabled() const override { return _syncRoot || VoValueT::SyncEnabled(); }
    VoValueNativeType NativeType() const override { return _kind; }
    IVoValueContainer& AsContainer() override { return *this; }
    bool IsEmpty() const override { return false; }
    void SetToDefault(VoValueSource source) override { SetValueInternal(std::make_shared<int>(0), source); }
    // A container that is not from the masked source yields nothing, and its children are not
    // asked. A list is written as an object too, with keys "0", "1" and so on, and of two children
    // with the same key the later one wins.
    std::optional<boost::json::value> Encode(VoValueSource mask) override {
        if (!IsFromSource(mask)) return std::nullopt;
        boost::json::object object;
        for (auto& child : children) {
            if (!child) continue;
            if (auto node = child->Encode(mask)) object[child->Key()] = std::move(*node);
        }
        return boost::json::value(std::move(object));
    }
    void DecodeInternal(const boost::json::value&, VoValueSource) override {}
    // Children are validated first, so the container's own check runs on children that have
    // already been through theirs.
    void ValidateInner(VoValidationMode mode) override {
        for (auto& child : children) {
            if (child) child->ValidateInner(mode);
        }
        VoValueT::ValidateInner(mode);
    }
    void MakeUndefined() { SetAsUndefined(VoValueSource::Undefined); }
    void SetSourceForTest(VoValueSource source) { SetSource(source); }

    std::vector<std::shared_ptr<VoValue>> children;
    int notices = 0;
    VoValue* lastChild = nullptr;
    VoValueSource lastSource = VoValueSource::Any;

private:
    VoValueNativeType _kind;
    bool _syncRoot = false;
};

// Captures the platform log for one test and puts the previous sink back.
class LogCapture {
public:
    // The old sink is held by shared pointer, so it stays alive until the destructor puts it back.
    // Nested captures must end in reverse order, as stack objects do.
    LogCapture() : sink(std::make_shared<platform::CapturingLogSink>()) {
        _previous = platform::PlatformLog::SetSink(sink);
    }
    ~LogCapture() { platform::PlatformLog::SetSink(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::shared_ptr<platform::CapturingLogSink> sink;

private:
    std::shared_ptr<platform::LogSink> _previous;
};

// Runs a test as on the device (not in the editor) or in the editor.
class EditorScope {
public:
    explicit EditorScope(bool isEditor) { Configure(isEditor); }
    // Always ends outside the editor, whatever was configured before, so an outer
    // EditorScope(true) no longer holds once an inner one has ended.
    ~EditorScope() { Configure(false); }
    EditorScope(const EditorScope&) = delete;
    EditorScope& operator=(const EditorScope&) = delete;

private:
    // Starts from fresh settings on each call, so only the root folder and the editor flag carry a
    // value chosen here.
    static void Configure(bool isEditor) {
        platform::ApplicationSettings settings;
        settings.rootFolder = (std::filesystem::temp_directory_path() / "quorv-config-tests").string();
        settings.isEditor = isEditor;
        platform::Application::Configure(settings);
    }
};
