#pragma once
// The enumerations of the value model: where a value came from, how layers
// merge into it, its checks, how validation acts and what it found, and the
// native kind of a value; and the JSON node kinds that decoders ask for.

#include "engine/core/reflection/VoEnumDescription.h"

VO_FLAGS_ENUM(VoValueSource, "Quorvalen.Engine.Config", Any = 0, Undefined = 2, CodeDefault = 4, AppBundle = 8,
              Downloaded = 16, LocalTest = 32, UnsavedChanges = 64, SyncExplicitlyDisabled = 128, RequiresUpload = 256,
              ForceUploadAll = 512);

VO_ENUM(VoMergeRule, "Quorvalen.Engine.Config", Default, Replace, MergeChildren, Max, Min, Custom);

VO_FLAGS_ENUM(VoValidityChecks, "Quorvalen.Engine.Config", Default = 0, Optional = 2, NotEmpty = 4, Positive = 8,
              Negative = 16, CustomRange = 32, NotNullChild = 64);

VO_ENUM(VoValidationMode, "Quorvalen.Engine.Config", Silent, Fix, LogErrors, ThrowErrors);

VO_ENUM(VoValidStatus, "Quorvalen.Engine.Config", Valid, Undefined, UnexpectedValueInSet, LessThanMinimum,
        GreaterThanMaximum, Empty, InvalidChild, NullChild, UnexpectedValue, DecodeError, CustomError);

VO_ENUM(VoValueNativeType, "Quorvalen.Engine.Config", Int, Float, Double, Bool, String, UtcDateTime, TimeSpan, Enum,
        Dictionary, List, Union);

// The JSON node kinds that decoders ask for.
VO_ENUM(VoJsonNodeType, "Quorvalen.Engine.Config", Object, Array, String, Number, Boolean, Null);
