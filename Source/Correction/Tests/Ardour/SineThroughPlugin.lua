-- One stereo track fed by the dummy back end's sine, with VOR 4 inserted when INSERT_VOR4 is
-- "1". Prints the level of both channels once the start has settled: "LEVEL <left> <right>".
-- (One track per session: in this headless set-up Ardour 7 sometimes adds peaks to the second
-- of two tracks reading the same inputs, with or without any plug-in.)
local function fail(message)
  print("FAIL: " .. message)
  close_session()
  os.exit(1)
end

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend, "no dummy back end")
backend:set_device_name("Sine Wave")
backend:set_sample_rate(48000)
backend:set_buffer_size(256)
assert(AudioEngine:start(false) == 0, "the engine did not start")
assert(create_session(os.getenv("SESSION_DIR"), "check", 48000), "no session")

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

-- Each read gives the peak since the previous one: the first read drops the start.
local function levels()
  return track:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak),
         track:peak_meter():meter_level(1, ARDOUR.MeterType.MeterPeak)
end
ARDOUR.LuaAPI.usleep(2000000)
levels()
ARDOUR.LuaAPI.usleep(1000000)
local left, right = levels()
print(string.format("LEVEL %.3f %.3f", left, right))
close_session()
quit()
