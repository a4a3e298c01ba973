// SPDX-License-Identifier: GPL-3.0-or-later
// The station's push-to-talk factory: a radio choice read as --ptt reads it, opened with its
// guard (ptt_choice.h).
#pragma once

#include "adapters/ptt/radio_setup.h"
#include "ports/radio_chooser.h"

class PttFactory : public PushToTalkFactory {
  public:
    PushToTalkOpener opener(const RadioChoice& choice, std::string& error) override;
};

// The station's choice of a setup, the push-to-talk in its --ptt form.
RadioChoice radioChoiceOf(const RadioSetup& setup);
