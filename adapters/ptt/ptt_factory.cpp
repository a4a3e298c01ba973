// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/ptt/ptt_factory.h"

PushToTalkOpener PttFactory::opener(const RadioChoice& choice, std::string& error) {
    PttChoice ptt;
    if (!parsePttChoice(choice.pushToTalk, ptt, error)) return {};
    // The text carries no polarity, so it is set before pushToTalkOpener, which opens the device
    // at once and keeps a copy.
    ptt.inverted = choice.inverted;
    return pushToTalkOpener(ptt, error);
}

RadioChoice radioChoiceOf(const RadioSetup& setup) {
    return RadioChoice{pttChoiceText(setup.ptt), setup.ptt.inverted, setup.keying};
}
