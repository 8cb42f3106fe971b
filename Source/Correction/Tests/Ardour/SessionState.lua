-- One process of the session-state check. SESSION_MODE "create": a new session "state" with
-- VOR 4 on a stereo track fed by the dummy back end's sine, metered and saved. SESSION_MODE
-- "reload": that session loaded again, metered and saved as the snapshot "reloaded".
-- Prints "LEVEL <left> <right>" (dB) once the start has settled.
local function fail(message)
  print("FAIL: " .. message)
  close_session()
  os.exit(1)
end

local mode = os.getenv("SESSION_MODE")
local dir = os.getenv("SESSION_DIR")

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend, "no dummy back end")
backend:set_device_name("Sine Wave")
backend:set_sample_rate(48000)
backend:set_buffer_size(256)
assert(AudioEngine:start(false) == 0, "the engine did not start")

local track
if mode == "create" then
  assert(create_session(dir, "state", 48000), "no session")
  track = Session:new_audio_track(2, 2, nil, 1, "Sine", ARDOUR.PresentationInfo.max_order,
                                  ARDOUR.TrackMode.Normal, true):front()
  track:set_strict_io(true)
  track:input():disconnect_all(nil)
  track:input():audio(0):connect("system:capture_1")
  track:input():audio(1):connect("system:capture_2")
  track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

  local plugin = ARDOUR.LuaAPI.new_plugin(Session, "VOR 4", ARDOUR.PluginType.VST3, "")
  if plugin:isnil() then fail("VOR 4 is not known to Ardour") end
  if not track:add_processor_by_index(plugin, 0, nil, true) then fail("VOR 4 could not be inserted") end
elseif mode == "reload" then
  assert(load_session(dir, "state"), "the session did not load")
  local route = Session:route_by_name("Sine")
  if route:isnil() then fail("the track is gone") end
  track = route:to_track()
  if track:nth_plugin(0):isnil() then fail("the plug-in is gone") end
else
  fail("SESSION_MODE must be create or reload")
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

local snapshot = mode == "create" and "" or "reloaded"
if Session:save_state(snapshot, false, false, false, false, false) ~= 0 then fail("the session was not saved") end
close_session()
quit()
