// The value model's registration list: every class that data can name, its
// registered base and its place in the generated factory table.

#include "engine/config/VoConfigTypes.h"

#include "engine/config/appconfig/VoABTest.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/appconfig/VoCommand.h"
#include "engine/config/appconfig/VoCommandSet.h"
#include "engine/config/appconfig/VoConfigDownloads.h"
#include "engine/config/appconfig/VoEnabledABTests.h"
#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/appconfig/VoGameScreenConfig.h"
#include "engine/config/appconfig/VoLocalizationConfig.h"
#include "engine/config/appconfig/VoRefreshRate.h"
#include "engine/config/assets/VoAssetBundleAsset.h"
#include "engine/config/assets/VoSceneAsset.h"
#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoItemCounter.h"
#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/containers/VoJsonList.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoAssetDatabaseLookupTable.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/files/VoConfigFile.h"
#include "engine/config/files/VoSingletonClientConfigFile.h"
#include "engine/config/text/VoDisplayString.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDateTime.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/config/values/VoGuid.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonValue.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoTimeSpan.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "platform/engine/Texture2D.h"

#include <mutex>
#include <string>

// Enums used as config values. Explicit instantiations must stand at file
// scope; this file is always linked, because start-up calls its function.
VO_REGISTER_ENUM_VALUES(VoMergeRule);
VO_REGISTER_ENUM_VALUES(VoCommandOperators);
VO_REGISTER_ENUM_VALUES(VoLogType);
VO_REGISTER_ENUM_VALUES(VoStackTraceLevel);
VO_REGISTER_ENUM_VALUES(VoRefreshRate::Fps);
VO_REGISTER_ENUM_VALUES(VoLocalizationFlags);

namespace {

using VoGameScreenConfigAsset = VoClientConfigFileAsset<VoGameScreenConfig>;
using Record = VoDictionary<VoValue>;

void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Engine, "Quorvalen.Engine.Config");

    // Roots and containers
    types.Add<VoValue, void>();
    types.Add<VoValueFactory, void>();
    types.Add<VoDictionaryBase, VoValue>();
    types.Add<VoListBase, VoValue>();
    types.AddGeneric<VoTemplateTag<VoDictionary>, VoDictionaryBase>("VoDictionary");
    types.AddGeneric<VoTemplateTag<VoList>, VoListBase>("VoList");
    types.Add<Record, VoDictionaryBase>(124).Constructor<VoValidityChecks>();
    types.Add<VoList<VoValue>, VoListBase>(137).Constructor<VoValidityChecks>();

    // Leaves
    types.AddToTable<VoBool>(120);
    types.AddToTable<VoDateTime>(123);
    types.AddToTable<VoDisplayString>(125);
    types.AddToTable<VoDouble>(127);
    types.AddToTable<VoFloat>(128);
    types.AddToTable<VoGuid>(131);
    types.AddToTable<VoInt>(132);
    types.AddToTable<VoJsonDictionary>(134);
    types.AddToTable<VoJsonList>(135);
    types.AddToTable<VoJsonValue>(136);
    types.AddToTable<VoReadOnlyBool>(139);
    types.AddToTable<VoReadOnlyDouble>(140);
    types.AddToTable<VoReadOnlyFloat>(141);
    types.AddToTable<VoReadonlyInt>(142);
    types.AddToTable<VoReadOnlyString>(143);
    types.AddToTable<VoString>(146);
    types.AddToTable<VoTimeSpan>(147);
    types.Add<VoItemCounter, Record>(133).Constructor<VoValidityChecks>();

    // Config files
    types.Add<VoJsonFile, Record>();
    types.Add<VoConfigFile, VoJsonFile>();
    types.Add<VoClientConfigFile, VoConfigFile>();
    types.Add<IVoSingletonClientConfigFile, void>();
    types.Add<VoABVariant, Record>(119);
    types.Add<VoABTest, VoClientConfigFile>(118).Constructor<std::string, std::string>();
    types.Add<VoConfigDownloadUrl, VoReadOnlyString>(121);
    types.Add<VoConfigDownloads, VoClientConfigFile>(122).Constructor<std::string, std::string>();
    types.Add<VoGameScreenConfig, VoClientConfigFile>(130);
    types.Add<VoRefreshRate, VoClientConfigFile>(144).Constructor<std::string, std::string>();
    types.Add<VoStackTraceLogType, Record>(150).Constructor<VoValidityChecks>();
    types.Add<VoAppConfig, VoClientConfigFile>(149)
        .Implements<IVoSingletonClientConfigFile>()
        .Constructor<std::string, std::string>();
    types.Add<VoLocalizationConfig, VoClientConfigFile>().Constructor<std::string, std::string>();
    types.Add<VoEnabledABTests, VoClientConfigFile>().Implements<IVoSingletonClientConfigFile>();
    types.Add<VoAssetDatabaseLookupTable, VoClientConfigFile>().Implements<IVoSingletonClientConfigFile>();

    // Asset references
    types.Add<VoGameScreenAsset, VoGameScreenConfigAsset>(129).Constructor<VoValidityChecks>();
    types.AddToTable<VoTemplateAsset>(138);
    types.AddToTable<VoSceneAsset>(145);
    types.AddToTable<VoAssetBundleAsset<platform::Texture2D>>(159);

    // Patch commands
    types.Add<VoAddFirstCommand, Record>(102);
    types.Add<VoAddAddLastCommand, Record>(103);
    types.Add<VoApplyAtIndexCommand, Record>(104);
    types.Add<VoApplyValueCommand, Record>(105);
    types.Add<VoCommandSet, Record>(106);
    types.Add<VoCommandUnion, VoValue>(107);
    types.Add<VoCreateConfigFileCommand, Record>(108);
    types.Add<VoIfBuildNumberCommand, Record>(109);
    types.Add<VoInsertAtIndexCommand, Record>(110);
    types.Add<VoRemoveAllCommand, Record>(111);
    types.Add<VoRemoveAtIndexCommand, Record>(112);
    types.Add<VoRemoveByKey, Record>(113);
    types.Add<VoRemoveFirstCommand, Record>(114);
    types.Add<VoRemoveLastCommand, Record>(115);
    types.Add<VoSwapOrderByIndexCommand, Record>(116);
    types.Add<VoSwapOrderByKeyCommand, Record>(117);
    types.Add<VoSetMergeRuleCommand, Record>();

    // The generated table lives in the game's module: that is where the
    // factory lookup searches.
    VoTypeList generated(VoModuleNames::Game, VoValueFactory::GeneratedClassNamespace);
    generated.Add<VoGeneratedValueFactory, VoValueFactory>();
}

}  // namespace

void VoRegisterConfigTypes() {
    VoRegisterCoreTypes();
    static std::once_flag once;
    std::call_once(once, RegisterTypes);
}
