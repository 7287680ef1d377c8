#include "engine/config/containers/VoConfigUtils.h"

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoString.h"
#include "engine/core/base/VoAssert.h"

#include <atomic>
#include <stdexcept>

namespace {

std::atomic<VoConfigUtils::InstanceCreator> gInstanceCreator{nullptr};

}  // namespace

std::shared_ptr<VoValue> VoConfigUtils::GenericValueFactory(const boost::json::value& node, const std::string& key,
                                                            VoValueSource source) {
    std::shared_ptr<VoValue> value;
    switch (node.kind()) {
        case boost::json::kind::int64:
        case boost::json::kind::uint64:
        case boost::json::kind::double_:
            value = std::make_shared<VoDouble>(VoValue::CastJsonNumber(node), VoValidityChecks::Default);
            break;
        case boost::json::kind::string: {
            const boost::json::string& text = node.get_string();
            value = std::make_shared<VoString>(std::string(text.data(), text.size()), VoValidityChecks::Default);
            break;
        }
        case boost::json::kind::bool_:
            value = std::make_shared<VoBool>(node.get_bool(), VoValidityChecks::Default);
            break;
        case boost::json::kind::array: value = std::make_shared<VoList<>>(VoValidityChecks::Default); break;
        case boost::json::kind::object: value = std::make_shared<VoDictionary<>>(VoValidityChecks::Default); break;
        case boost::json::kind::null: break;
    }
    if (!value) {
        const std::string type = ToString(VoJsonNodeTypeOf(node));
        VoAssert::IsTrue(false, "Could not decode node type={0} for key={1}", type, key);
        throw std::invalid_argument("Could not decode node type=" + type + " for key=" + key);
    }
    value->Decode(node, source);
    value->SetKey(key);
    return value;
}

void VoConfigUtils::SetInstanceCreator(InstanceCreator creator) noexcept { gInstanceCreator.store(creator); }

void VoConfigUtils::RunContainerCustomMerge(IVoValueContainer& container, const boost::json::value& node,
                                            VoValueSource source) {
    const VoValue& value = container.AsValue();
    InstanceCreator creator = gInstanceCreator.load();
    std::shared_ptr<VoValue> instance = creator != nullptr ? creator(value) : nullptr;
    if (!instance) {
        throw std::runtime_error("Could not create default instance of type=" + platform::TypeNameOf(typeid(value)));
    }
    instance->SetMergeRule(VoMergeRule::Replace);
    instance->Decode(node, source);
    container.CustomMerge(*instance);
}
