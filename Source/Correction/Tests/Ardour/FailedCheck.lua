-- A check that fails on purpose while VOR 4 processes: a stereo track with the plug-in, rolling,
-- then fail(). ardour-check's "failure" mode expects the failure reported and Ardour shut down
-- around the plug-in (no JUCE assertion as the process ends).
dofile(os.getenv("CHECK_DIR") .. "/Wait.lua")

start_engine("Sine Wave")
if not create_session(os.getenv("SESSION_DIR"), "failed", 48000) then fail("no session") end

local track = Session:new_audio_track(2, 2, nil, 1, "Sine", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
track:set_strict_io(true)
track:input():disconnect_all(nil)
track:input():audio(0):connect("system:capture_1")
track:input():audio(1):connect("system:capture_2")
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
local plugin = ARDOUR.LuaAPI.new_plugin(Session, "VOR 4", ARDOUR.PluginType.VST3, "")
if plugin:isnil() then fail("VOR 4 is not known to Ardour") end
if not track:add_processor_by_index(plugin, 0, nil, true) then fail("VOR 4 could not be inserted") end

roll()
wait_for_signal(track, -40)
fail("on purpose, while rolling")
print("NOT REACHED")
