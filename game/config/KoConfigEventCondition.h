#pragma once
// The conditions of a level event: all of an event's conditions must be met
// together for it to fire. Each sits in a KoConfigEventConditionUnion that
// names its kind:
//
//   {"_type": "GetGem", "_value": {"Requirement": 3, "Filter": {...}}}
//
// Counts are read-only integers of 0 and up; comparators compare the
// measured count with Requirement (Greater: count > Requirement). The rules
// model builds its runtime conditions from these records.

#include <memory>
#include <optional>
#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/config/values/VoValidator.h"
#include "game/config/KoConfigFilter.h"
#include "game/config/KoConfigPointInt2d.h"
#include "game/puzzle/level/KoEventConditionEmitCount.h"
#include "game/puzzle/level/KoEventConditionGetGem.h"
#include "game/puzzle/level/KoEventConditionPopulation.h"
#include "game/puzzle/level/KoEventConditionTrickCount.h"
#include "game/puzzle/level/KoEventConditionUIAction.h"

class KoEventCondition;
class KoGemFactory;

class KoConfigEventCondition : public VoDictionary<> {
public:
    KoConfigEventCondition() : VoDictionary(VoValidityChecks::Optional) {}

    // A new runtime condition from the current values; filters take their
    // pieces from the gem table. The base builds none.
    virtual std::shared_ptr<KoEventCondition> MakeSceneObject(const KoGemFactory& gems) const;

protected:
    // 0 up to the largest finite double.
    static std::shared_ptr<const VoValidator> CountRange();
};

class KoConfigEventConditionLevelStart : public KoConfigEventCondition {
public:
    std::shared_ptr<KoEventCondition> MakeSceneObject(const KoGemFactory& gems) const override;
};

class KoConfigEventConditionGetGem : public KoConfigEventCondition {
public:
    VO_FIELD(VoReadonlyInt, Requirement, 1, CountRange());
    VO_FIELD(VoStringBackedEnum<KoEventConditionGetGem::Comparator>, Comparator,
             KoEventConditionGetGem::Comparator::GreaterEqual, VoEnumType::Sequential);
    VO_FIELD(KoConfigFilter, Filter, VoValidityChecks::Default);

    std::shared_ptr<KoEventCondition> MakeSceneObject(const KoGemFactory& gems) const override;
};

class KoConfigEventConditionFillBoardWithGems : public KoConfigEventCondition {
public:
    VO_FIELD(KoConfigFilter, Filter, VoValidityChecks::Default);

    std::shared_ptr<KoEventCondition> MakeSceneObject(const KoGemFactory& gems) const override;
};

class KoConfigEventConditionEmitCount : public KoConfigEventCondition {
public:
    VO_FIELD(VoReadonlyInt, Requirement, 0, CountRange());
    VO_FIELD(VoReadOnlyString, MixName, "", VoValidityChecks::NotEmpty);
    VO_FIELD(VoStringBackedEnum<KoEventConditionEmitCount::Comparator>, Comparator,
             KoEventConditionEmitCount::Comparator::GreaterEqual, VoEnumType::Sequential);

    // The level, then the mix name, then a mix of the level that no reel draws from.
    std::optional<std::string> DoCustomValidation() const override;

    std::shared_ptr<KoEventCondition> MakeSceneObject(const KoGemFactory& gems) const override;
};

class KoConfigEventConditionPopulation : public KoConfigEventCondition {
public:
    VO_FIELD(VoReadonlyInt, Requirement, 1, CountRange());
    VO_FIELD(VoStringBackedEnum<KoEventConditionPopulation::Comparator>, Comparator,
             KoEventConditionPopulation::Comparator::GreaterEqual, VoEnumType::Sequential);
    VO_FIELD(KoConfigFilter, Filter, VoValidityChecks::Default);

    std::shared_ptr<KoEventCondition> MakeSceneObject(const KoGemFactory& gems) const override;
};

class KoConfigEventConditionDelay : public KoConfigEventCondition {
public:
    VO_FIELD(VoReadonlyInt, Delay, 0, CountRange());

    std::shared_ptr<KoEventCondition> MakeSceneObject(const KoGemFactory& gems) const override;
};

class KoConfigEventConditionUIAction : public KoConfigEventCondition {
public:
    VO_FIELD(VoStringBackedEnum<KoEventConditionUIAction::UIType>, ActionType,
             KoEventConditionUIAction::UIType::AnyBoardSquare, VoEnumType::Sequential);
    VO_FIELD(VoList<KoConfigPointInt2d>, BoardSquares, VoValidityChecks::Optional);

    // Squares exactly for the specific-square action.
    std::optional<std::string> DoCustomValidation() const override;

    std::shared_ptr<KoEventCondition> MakeSceneObject(const KoGemFactory& gems) const override;
};

class KoConfigEventConditionSpinButtonEnabled : public KoConfigEventCondition {
public:
    std::shared_ptr<KoEventCondition> MakeSceneObject(const KoGemFactory& gems) const override;
};

class KoConfigEventConditionShifterUsed : public KoConfigEventCondition {
public:
    std::shared_ptr<KoEventCondition> MakeSceneObject(const KoGemFactory& gems) const override;
};

class KoConfigEventConditionGetVariable : public KoConfigEventCondition {
public:
    VO_FIELD(VoReadOnlyString, VariableName, "", VoValidityChecks::NotEmpty);
    VO_FIELD(VoReadOnlyBool, HasSeen, false, VoValidityChecks::Default);

    std::optional<std::string> DoCustomValidation() const override {
        return KoConfigEventCondition::DoCustomValidation();
    }

    std::shared_ptr<KoEventCondition> MakeSceneObject(const KoGemFactory& gems) const override;
};

class KoConfigEventConditionTrickCount : public KoConfigEventCondition {
public:
    VO_FIELD(VoStringBackedEnum<KoEventConditionTrickCount::TrickType>, TrickType,
             KoEventConditionTrickCount::TrickType::Hammer, VoEnumType::Sequential);
    VO_FIELD(VoReadonlyInt, Requirement, 1, CountRange());
    VO_FIELD(VoStringBackedEnum<KoEventConditionTrickCount::Comparator>, Comparator,
             KoEventConditionTrickCount::Comparator::GreaterEqual, VoEnumType::Sequential);

    std::optional<std::string> DoCustomValidation() const override {
        return KoConfigEventCondition::DoCustomValidation();
    }

    std::shared_ptr<KoEventCondition> MakeSceneObject(const KoGemFactory& gems) const override;
};
