-- The alignment check: the dummy back end's impulses are recorded once, on the mono track
-- "Corrected" with VOR 4 inserted (before the plug-in), and the track "Plain" without it then
-- plays the same playlist, with its polarity inverted. Ardour plays a track early by the latency
-- its plug-ins report, so on the master bus the two cancel only when VOR 4's impulse peaks at the
-- same sample as the plain track's. Prints "LATENCY <reported>" and
-- "LEVEL <corrected> <plain> <master>": the first channel's peaks (dB) over one second of the
-- playback, from half a second after its start (the tracks' fade-in at the start of playback
-- can leave a residual on the master bus). Exact cancellation reads "-inf" on the master bus.
dofile(os.getenv("CHECK_DIR") .. "/Wait.lua")

start_engine("Impulses")
if not create_session(os.getenv("SESSION_DIR"), "align", 48000) then fail("no session") end

-- A track with one input and, as Ardour makes a mono track, two outputs (panned to the master
-- bus): with strict I/O a single output would become two, after auto-connect may have run. The
-- first track records system:capture_1 (Ardour's auto-connect); the second one only plays back
-- and takes no input.
local function mono_track(name, inputs)
  local t = Session:new_audio_track(1, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                    ARDOUR.TrackMode.Normal, #inputs > 0):front()
  t:set_strict_io(true)
  wait_for_connections(t, inputs)
  return t
end

local corrected = mono_track("Corrected", {"system:capture_1"})
local plain = mono_track("Plain", {})
local plugin = insert_vor4(corrected)
say("LATENCY " .. plugin:signal_latency())
-- Ardour takes the new latency into its compensation on its own threads: on a loaded machine
-- that can come after the recording has started, and the take would play back unaligned.
wait_for("the track compensating VOR 4's latency", 60, function()
  return corrected:signal_latency() == plugin:signal_latency()
end)

-- Two seconds of impulses.
corrected:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record(false)
roll()
local start = Session:transport_sample()
wait_for("two seconds recorded", 120, function() return Session:transport_sample() >= start + 96000 end)
end_take()
wait_for("the take written", 60, function() return corrected:playlist():region_list():size() > 0 end)

corrected:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
-- The plain track plays the very take: the same samples on both tracks.
if plain:use_playlist(ARDOUR.DataType("audio"), corrected:playlist(), false) ~= 0 then
  fail("the plain track did not take the corrected track's playlist")
end
if plain:playlist():name() ~= corrected:playlist():name() then fail("the tracks play different playlists") end
for _, t in ipairs({corrected, plain}) do
  t:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorDisk, PBD.GroupControlDisposition.NoGroup)
end
plain:phase_control():set_phase_invert(0, true)
locate(0)

roll()
wait_for("half a second played", 120, function() return Session:transport_sample() >= 24000 end)
local peaks = peaks_over({corrected, plain, Session:master_out()}, 1, 48000)
say(string.format("LEVEL %.3f %.3f %.3f", peaks[1][1], peaks[2][1], peaks[3][1]))
finish()
