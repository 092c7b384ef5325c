/*
 * Checks how AppActivation picks between the regular and accessory policies from two flags:
 * whether the settings companion is open and whether an update dialog shows.
 * RecordedActivationPolicy counts policy changes and activations, so each test can assert both the
 * final policy and that no needless set was made.
 */
#include "Kivo/Settings/AppActivation.h"
#include "Kivo/Settings/RecordedActivationPolicy.h"

#include <gtest/gtest.h>

using namespace kivo;
using Policy = ActivationPolicy::Policy;

TEST(AppActivation, EitherWindowOpenMeansRegularAndThePolicyIsOnlySetWhenItDiffers) {
    struct Case {
        const char* name;
        bool companion, update;
        Policy start, wanted;
        int changes;
    };
    const Case cases[] = {
        {"bothClosed", false, false, Policy::regular, Policy::accessory, 1},
        {"settingsOpen", true, false, Policy::accessory, Policy::regular, 1},
        {"updateOpen", false, true, Policy::accessory, Policy::regular, 1},
        {"bothOpen", true, true, Policy::accessory, Policy::regular, 1},
        {"alreadyAccessory", false, false, Policy::accessory, Policy::accessory, 0},
        {"alreadyRegular", true, false, Policy::regular, Policy::regular, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedActivationPolicy policy;
        // The recorder starts at its own default, so only a differing start is set, and the count
        // is read afterwards so that setup is not counted.
        if (c.start != policy.policy()) policy.setPolicy(c.start);
        const int before = policy.changes();
        AppActivation activation(policy);
        activation.setCompanionIsOpen(c.companion);
        if (c.update) activation.updateWillShow();
        activation.refresh();
        EXPECT_EQ(policy.policy(), c.wanted);
        EXPECT_EQ(policy.changes() - before, c.changes);
    }
}

TEST(AppActivation, EndingTheUpdateSessionKeepsRegularWhileTheSettingsAreOpen) {
    RecordedActivationPolicy policy;
    AppActivation activation(policy);
    activation.setCompanionIsOpen(true);
    activation.becomeRegular();
    activation.updateWillShow();
    EXPECT_EQ(policy.activations(), 1) << "an update dialog brings Kivo forward";
    activation.updateDidEnd();
    EXPECT_FALSE(activation.updateIsOpen());
    EXPECT_EQ(policy.policy(), Policy::regular);

    // Once the update session has ended, the open settings are the last reason to stay regular.
    // The total of two counts the move to regular and this move back.
    activation.setCompanionIsOpen(false);
    activation.refresh();
    EXPECT_EQ(policy.policy(), Policy::accessory);
    EXPECT_EQ(policy.changes(), 2);
}
