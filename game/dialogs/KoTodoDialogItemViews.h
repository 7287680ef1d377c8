#pragma once
// The pieces the journal's pages are made of: the row of a task with
// sub-tasks (with its own progress bar), one post or reply of the relic
// book's posts page, one item of the news page, and one relic or friend cell
// of the relic book. Each sits on the root of its template; the template
// sets the references.
//
//     row.SetProgressSlider(1, 3);   // value about 33.3, text "1/3"

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/scenes/VoUIText.h"
#include "engine/presentation/VoButton.h"
#include "game/meta/KoTaskItemView.h"
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

// A row whose task has sub-tasks.
class KoMultiTaskItemView : public KoTaskItemView {
public:
    std::shared_ptr<platform::SceneObject> _sliderPanel;
    // Range 0 to 100.
    std::shared_ptr<platform::Slider> _progressSlider;
    std::shared_ptr<VoUIText> _progressValue;

    platform::SceneObject* SliderPanel() const noexcept { return _sliderPanel.get(); }
    platform::Slider* ProgressSlider() const noexcept { return _progressSlider.get(); }
    VoUIText* ProgressValue() const noexcept { return _progressValue.get(); }

    // The share of completed in total as 0 to 100, and "completed/total".
    void SetProgressSlider(int completed, int total);
};

// One post or reply of the posts page.
class KoNewsfeedItemView : public platform::Component {
public:
    std::shared_ptr<VoUIText> _authorNameText;
    std::shared_ptr<platform::RawImage> _authorIcon;
    std::shared_ptr<VoUIText> _postBodyText;
    std::shared_ptr<VoUIText> _likesNumberText;
    std::shared_ptr<platform::Image> _likesHeartIcon;
    std::shared_ptr<platform::Image> _unreadIndicator;

    VoUIText* AuthorNameText() const noexcept { return _authorNameText.get(); }
    platform::RawImage* AuthorIcon() const noexcept { return _authorIcon.get(); }
    VoUIText* PostBodyText() const noexcept { return _postBodyText.get(); }
    VoUIText* LikesNumberText() const noexcept { return _likesNumberText.get(); }
    platform::Image* LikesHeartIcon() const noexcept { return _likesHeartIcon.get(); }
    platform::Image* UnreadIndicator() const noexcept { return _unreadIndicator.get(); }
};

// What a news item offers on its button; numbered as the news post config's offers.
enum class KoNewsOfferType : int32_t {
    None = 0,
    BuyPowerupHammer = 1,
    BuyPowerupShifter = 2,
    BuyPowerupStartBurst = 3,
    BuyPowerupStartSuperwild = 4,
    BuyPowerupStartRocket = 5,
    BuyPowerupStartBomb = 6,
    BuyPowerupDoubleLaser = 7,
    BuyPowerupContinueToken = 8,
    AuthOffer = 9,
};

// One item of the news page; its button is named "NewsLinkButton",
// "NewsOfferButton" or "NewsEventButton" by the template.
class KoNewsItemView : public platform::Component {
public:
    std::shared_ptr<VoUIText> _titleText;
    std::shared_ptr<VoUIText> _bodyText;
    std::shared_ptr<platform::Image> _backgroundImage;
    std::shared_ptr<platform::RawImage> _messageIcon;
    std::shared_ptr<VoButton> _newsButton;
    std::shared_ptr<VoUIText> _buttonText;
    std::shared_ptr<platform::RawImage> _buttonIcon;

    VoUIText* TitleText() const noexcept { return _titleText.get(); }
    VoUIText* BodyText() const noexcept { return _bodyText.get(); }
    platform::Image* BackgroundImage() const noexcept { return _backgroundImage.get(); }
    platform::RawImage* MessageIcon() const noexcept { return _messageIcon.get(); }
    VoButton* NewsButton() const noexcept { return _newsButton.get(); }
    VoUIText* ButtonText() const noexcept { return _buttonText.get(); }
    platform::RawImage* ButtonIcon() const noexcept { return _buttonIcon.get(); }

    // Opened by a link item's button.
    std::string ButtonHyperlink;
    // Offered by an offer item's button.
    KoNewsOfferType ButtonOfferType = KoNewsOfferType::None;
};

// One relic or friend cell of the relic book; its info button is named
// "RelicCollected" or "FriendCollected" by the template.
class KoRelicBookCollectableView : public platform::Component {
public:
    std::shared_ptr<platform::RawImage> _mainImage;
    std::shared_ptr<platform::Image> _nameLabel;
    std::shared_ptr<VoUIText> _displayText;
    std::shared_ptr<VoUIText> _displayTextShadow;
    std::shared_ptr<platform::Image> _newBackgroundImage;
    std::shared_ptr<platform::Image> _newBlueDot;
    std::shared_ptr<VoButton> _openInfoButton;

    platform::RawImage* MainImage() const noexcept { return _mainImage.get(); }
    platform::Image* NameLabel() const noexcept { return _nameLabel.get(); }
    VoUIText* DisplayText() const noexcept { return _displayText.get(); }
    VoUIText* DisplayTextShadow() const noexcept { return _displayTextShadow.get(); }
    platform::Image* NewBackgroundImage() const noexcept { return _newBackgroundImage.get(); }
    platform::Image* NewBlueDot() const noexcept { return _newBlueDot.get(); }
    const std::shared_ptr<VoButton>& OpenInfoButton() const noexcept { return _openInfoButton; }

    // The relic or friend shown, set by the page that fills the cell.
    std::string CollectableId;
};
