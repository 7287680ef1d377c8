#pragma once
// The table behind creating values by type: one creator for each value type
// that config and save data can name, so that creating them needs no
// constructor search. The lookup finds this class by name in the game's
// module (namespace "Quorvalen.Engine.Config.Generated").
//
// A class's place in the table is written on its registration line, in its
// module's registration function (see VoTypeRegistry.h):
//
//   VoValueTypeList types(VoModuleNames::Game, "Quorvalen.Game.Config");
//   types.Add<KoPuzzleMusicTheme, VoDictionary<>>(1);
//
// Each entry carries its place, so the table reads in the one order whichever
// module registered first. Register before the first creation by type: the
// table is built once.
//
// Places() lists what every place holds and which layer fills it. A layer
// that is not built yet leaves its places empty; "quorv --check-value-factory"
// names each empty place and fails on a number that names the wrong place.

#include "engine/config/values/VoValueBlock.h"
#include "engine/config/values/VoValueFactory.h"
#include "engine/config/values/VoValueViews.h"
#include "engine/core/reflection/VoTypeRegistry.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

struct VoGeneratedFactoryEntry {
    // Place in the table's order, counted from 1.
    int Position = 0;
    std::type_index Type = typeid(void);
    // The type as code spells it ("VoStringBackedEnum<KoGemPiece::Tag>").
    // Owned: registered entries are copied and may outlive the caller's text.
    std::string Name;
    // A new instance in the state its constructor gives.
    std::shared_ptr<VoValue> (*Create)() = nullptr;
    // Built by the constructor taking only the checks (given Default),
    // because the type has no parameterless one.
    bool TakesChecks = false;
};

namespace vo_factory_detail {

// Containers come in a block of their own with what they build.
template <class T, class... Args>
std::shared_ptr<VoValue> Make(Args&&... args) {
    if constexpr (std::is_base_of_v<IVoValueContainer, T>) {
        return VoMakeSharedInBlock<T>(std::forward<Args>(args)...);
    } else {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }
}

template <class T>
std::shared_ptr<VoValue> CreateDefault() {
    return Make<T>();
}

template <class T>
std::shared_ptr<VoValue> CreateWithChecks() {
    return Make<T>(VoValidityChecks::Default);
}

}  // namespace vo_factory_detail

// The parameterless constructor when T has one, else the one taking only the
// checks, given Default.
template <class T>
VoGeneratedFactoryEntry VoMakeFactoryEntry(int position, std::string_view name) {
    static_assert(std::is_base_of_v<VoValue, T>, "the table creates values");
    if constexpr (std::is_default_constructible_v<T>) {
        return {position, typeid(T), std::string(name), &vo_factory_detail::CreateDefault<T>, false};
    } else {
        static_assert(std::is_constructible_v<T, VoValidityChecks>,
                      "a table type needs a parameterless or a checks-only constructor");
        return {position, typeid(T), std::string(name), &vo_factory_detail::CreateWithChecks<T>, true};
    }
}

// An entry written by hand, for a table that tests register as a module.
// The type may hold commas (template arguments).
#define VO_FACTORY_ENTRY(position, ...) ::VoMakeFactoryEntry<__VA_ARGS__>(position, #__VA_ARGS__)

// One place of the table as it stands once every layer has registered: the
// type it holds and the folder whose registration list fills it. Layers that
// are not built yet leave their places empty; CheckPlaces names them.
struct VoFactoryTablePlace {
    int Position = 0;
    // Spelled as VoGeneratedFactoryEntry::Name spells it.
    std::string_view Name;
    std::string_view Layer;
};

// What the registered entries make of the listed table.
struct VoFactoryTableCheck {
    // Listed places that no entry holds, in table order.
    std::vector<VoFactoryTablePlace> Unfilled;
    // One line per entry that breaks the table: a place holding another type
    // than listed, a place taken twice, a place the table does not have.
    std::vector<std::string> Faults;
    // Registered entries at their listed places.
    int Filled = 0;
};

class VoGeneratedValueFactory : public VoValueFactory {
public:
    // The number of places of the complete table.
    static constexpr int PlaceCount = 164;

    VoGeneratedValueFactory() = default;

    // Adds every registered entry in table order; a type listed twice makes
    // it fail with the table's duplicate-key error.
    void Initialize() override;

    // The entries the table was filled with, in table order.
    const std::vector<VoGeneratedFactoryEntry>& Entries() const noexcept { return _entries; }

    // Adds a module's entries. A module registers once; a second call for the
    // same module is ignored. Entries registered after the factory was built
    // reach only a factory built later. The entries are copied.
    static void RegisterModule(std::string_view moduleName, std::span<const VoGeneratedFactoryEntry> entries);
    // Adds one entry of a module's registration list.
    static void AddEntry(std::string_view moduleName, VoGeneratedFactoryEntry entry);

    // The engine's own entries, in table order.
    static std::vector<VoGeneratedFactoryEntry> EngineEntries();

    // The complete table, place 1 first.
    static std::span<const VoFactoryTablePlace> Places();
    // Holds entries against Places(). A registration line with a wrong
    // number shows up here, not at creation time: the table orders by place
    // and creates by type.
    static VoFactoryTableCheck CheckPlaces(std::span<const VoGeneratedFactoryEntry> entries);

private:
    std::vector<VoGeneratedFactoryEntry> _entries;
};

// A module's registration list for value classes: VoTypeList, plus the
// class's place in the generated factory table.
class VoValueTypeList : public VoTypeList {
public:
    using VoTypeList::Add;
    using VoTypeList::VoTypeList;

    template <class T, class Base>
    VoTypeBuilder<T> Add(int factoryPosition) {
        VoTypeBuilder<T> builder = VoTypeList::Add<T, Base>();
        VoGeneratedValueFactory::AddEntry(Module(), VoMakeFactoryEntry<T>(factoryPosition, FactoryName<T>()));
        return builder;
    }

    // A place in the table alone, for a leaf that nothing reflects on (no
    // base chain, members or lookup by name): the scalars, the JSON leaves
    // and the asset references.
    template <class T>
    void AddToTable(int factoryPosition) {
        VoGeneratedValueFactory::AddEntry(Module(), VoMakeFactoryEntry<T>(factoryPosition, FactoryName<T>()));
    }

private:
    // The table writes the plain containers without their default argument
    // ("VoDictionary").
    template <class T>
    static std::string FactoryName() {
        std::string name = vo_detail::RegisteredSpelling(typeid(T));
        constexpr std::string_view plain = "<VoValue>";
        if (name.ends_with(plain) && name.find('<') == name.size() - plain.size())
            name.resize(name.size() - plain.size());
        return name;
    }
};
