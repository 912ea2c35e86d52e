#pragma once
/// Listens to a scroll view's movements.
///
/// A scroll view calls its delegate after every change of its content offset
/// (drags, glides, animated and direct moves) and after every zoom. The view
/// does not retain its delegate: the delegate must outlive it or be unset first.
///
/// Usage:
/// \code
/// class ScrollBar : public ScrollViewDelegate {
///     void scrollViewDidScroll(ScrollView* view) override { follow(view->getContentOffset()); }
///     void scrollViewDidZoom(ScrollView*) override {}
/// };
/// \endcode

namespace engine::extension {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    /// The content offset of `view` has changed.
    virtual void scrollViewDidScroll(ScrollView* view) = 0;

    /// The zoom scale of `view`'s container has been set.
    virtual void scrollViewDidZoom(ScrollView* view) = 0;
};

} // namespace engine::extension
