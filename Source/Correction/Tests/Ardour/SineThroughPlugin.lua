-- Two stereo tracks fed by the dummy back end's sine: one plain, one with VOR 4 inserted. After
-- the start has settled, both meter the same level (within 0.5 dB) on both channels.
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

local function track(name)
  local t = Session:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                    ARDOUR.TrackMode.Normal, true):front()
  t:input():disconnect_all(nil)
  t:input():audio(0):connect("system:capture_1")
  t:input():audio(1):connect("system:capture_2")
  t:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
  return t
end

local plain = track("Plain")
local corrected = track("Corrected")
local plugin = ARDOUR.LuaAPI.new_plugin(Session, "VOR 4", ARDOUR.PluginType.VST3, "")
if plugin:isnil() then fail("VOR 4 is not known to Ardour") end
if not corrected:add_processor_by_index(plugin, 0, nil, true) then fail("VOR 4 could not be inserted") end
print("plug-in latency " .. plugin:signal_latency())

-- Each read returns the peak since the previous one: the first read drops the start.
local function levels()
  local l = {}
  for c = 0, 1 do
    l[c] = { plain:peak_meter():meter_level(c, ARDOUR.MeterType.MeterPeak),
             corrected:peak_meter():meter_level(c, ARDOUR.MeterType.MeterPeak) }
  end
  return l
end
ARDOUR.LuaAPI.usleep(2000000)
levels()
ARDOUR.LuaAPI.usleep(1000000)
local l = levels()

for c = 0, 1 do
  local without, with = l[c][1], l[c][2]
  print(string.format("channel %d: %.2f dB without, %.2f dB with VOR 4", c, without, with))
  if not (without > -40 and without < 0) then fail("no sine on the plain track") end
  if math.abs(with - without) > 0.5 then fail("the levels differ by more than 0.5 dB") end
end
print("PASS: VOR 4 passes the sine at its level")
close_session()
quit()
