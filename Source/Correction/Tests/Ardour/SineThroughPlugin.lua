-- One stereo track fed by the dummy back end's sine, with VOR 4 inserted when INSERT_VOR4 is
-- "1". Prints the peak of both channels over one second of audio, half a second after the sine
-- arrived: "LEVEL <left> <right>". Every wait is for a condition, with a deadline.
-- (One track per session: in this headless set-up Ardour 7 sometimes adds peaks to the second
-- of two tracks reading the same inputs, with or without any plug-in.)
dofile(os.getenv("CHECK_DIR") .. "/Wait.lua")

start_engine("Sine Wave")
if not create_session(os.getenv("SESSION_DIR"), "check", 48000) then fail("no session") end

local track = Session:new_audio_track(2, 2, nil, 1, "Sine", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
track:set_strict_io(true)
track:input():disconnect_all(nil)
track:input():audio(0):connect("system:capture_1")
track:input():audio(1):connect("system:capture_2")
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

if os.getenv("INSERT_VOR4") == "1" then
  local plugin = ARDOUR.LuaAPI.new_plugin(Session, "VOR 4", ARDOUR.PluginType.VST3, "")
  if plugin:isnil() then fail("VOR 4 is not known to Ardour") end
  if not track:add_processor_by_index(plugin, 0, nil, true) then fail("VOR 4 could not be inserted") end
  print("plug-in latency " .. plugin:signal_latency())
end

roll()
wait_for_signal(track, -40)
peak_over(track, 24000) -- half a second passes first
local left, right = peak_over(track, 48000)
print(string.format("LEVEL %.3f %.3f", left, right))
close_session()
quit()
