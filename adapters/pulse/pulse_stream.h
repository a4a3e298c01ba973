// SPDX-License-Identifier: GPL-3.0-or-later
// A recording or playback stream on a PulseAudio connection, with the station's buffer
// semantics. Recording: unsigned 8-bit samples in fragments of about 25 ms, so a filled
// buffer is reported soon after its last sample. Playback: about 150 ms held by the server;
// a buffer is reported played once all its bytes have been handed to the server, and when
// nothing is queued the server runs dry (counted as a starved buffer) and resumes with the
// next buffer. A run of recorded samples that finds no buffer queued counts as one starved
// buffer, however long it lasts. The loop's thread only copies bytes and posts events.
//
// Opening returns at once: the stream connects on the loop's thread once the server answers
// and posts SoundOpened when it is ready; buffers queued for playback meanwhile play from
// then on. A stream on a named device stays on that device: the server may not move it to
// another one, so a device that does not exist or goes away fails the stream.
//
// A stream that fails (server gone or not answering within the timeout, device missing or
// removed, a recording stream that brings no sound for more than 2 s, or a playback stream
// that takes none for 2 s while a buffer waits) posts SoundLost once and refuses buffers from
// then on. Destroying the stream takes the loop's lock and disconnects it, so no callback
// reaches its buffers afterwards.
#pragma once

#include <memory>
#include <string>

#include "adapters/pulse/pulse_connection.h"
#include "ports/sound.h"

enum class PulseDirection { record, playback };

// device: a source (recording) or sink (playback) name; empty for the server's default.
// timeout: how long the server has to make the stream ready. nullptr with error set only for
// what no server could take (a rate out of range); every other failure arrives as SoundLost.
std::unique_ptr<SoundStream> openPulseStream(std::shared_ptr<PulseConnection> connection,
                                             PulseDirection direction, uint32_t rate,
                                             const std::string& device, EventSink& events,
                                             std::chrono::milliseconds timeout, std::string& error);
