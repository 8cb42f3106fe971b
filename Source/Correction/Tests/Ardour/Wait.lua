-- Shared by the session scripts (loaded with dofile): failing with a message, waiting for a
-- condition with a deadline, the engine, the sine track and VOR 4 on it, moving the transport,
-- and the meters' peaks over a stretch of session time.

-- Prints the failure and raises it as a Lua error rather than leaving the process: ardour-lua
-- then closes the session and shuts Ardour down (releasing VOR 4) before it exits non-zero.
function fail(message)
  print("FAIL: " .. message)
  error("FAIL: " .. message, 0)
end

-- Polls `condition` every 10 ms until it holds; fails, naming `what`, when `seconds` of wall
-- time pass first.
function wait_for(what, seconds, condition)
  local deadline = os.time() + seconds
  while not condition() do
    if os.time() > deadline then
      fail("timed out after " .. seconds .. " s waiting for " .. what)
    end
    ARDOUR.LuaAPI.usleep(10000)
  end
end

-- The dummy back end at 48 kHz, 256-sample blocks, with the given input device, running.
function start_engine(device)
  local backend = AudioEngine:set_backend("None (Dummy)", "", "")
  if not backend then fail("no dummy back end") end
  backend:set_device_name(device)
  backend:set_sample_rate(48000)
  backend:set_buffer_size(256)
  if AudioEngine:start(false) ~= 0 then fail("the engine did not start") end
  wait_for("the engine running", 60, function() return AudioEngine:running() end)
end

-- A stereo track fed by the dummy back end's two capture ports, monitoring its input.
function input_track(name)
  local track = Session:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true):front()
  track:set_strict_io(true)
  track:input():disconnect_all(nil)
  track:input():audio(0):connect("system:capture_1")
  track:input():audio(1):connect("system:capture_2")
  track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
  return track
end

-- VOR 4 inserted first on the route; returns the plug-in.
function insert_vor4(route)
  local plugin = ARDOUR.LuaAPI.new_plugin(Session, "VOR 4", ARDOUR.PluginType.VST3, "")
  if plugin:isnil() then fail("VOR 4 is not known to Ardour") end
  if not route:add_processor_by_index(plugin, 0, nil, true) then fail("VOR 4 could not be inserted") end
  return plugin
end

function roll()
  Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  wait_for("the transport rolling", 60, function() return Session:transport_rolling() end)
end

-- Stops the transport and waits for Ardour's own stopped state. transport_rolling() turns false
-- while Ardour still declicks to a stop and waits for its butler; a locate requested then is
-- refused ("bad transition") and dropped.
function stop()
  Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
  wait_for("the transport stopped", 60, function() return Session:transport_stopped() end)
end

-- Moves the stopped transport to `sample` and waits until it is there and stopped again. A
-- locate Ardour dropped (still stopped elsewhere about two seconds after the request) is requested
-- again; a locate in progress is left to finish.
function locate(sample)
  local requested
  wait_for("the playhead at sample " .. sample, 60, function()
    if not Session:transport_stopped() then return false end
    if Session:transport_sample() == sample then return true end
    if requested == nil or os.time() >= requested + 2 then
      if requested ~= nil then print("the locate to " .. sample .. " was dropped; requesting it again") end
      Session:request_locate(sample, false, ARDOUR.LocateTransportDisposition.MustStop,
                             ARDOUR.TransportRequestSource.TRS_UI)
      requested = os.time()
    end
    return false
  end)
end

-- Waits while the rolling transport plays `samples` more samples of session time.
function play_for(samples)
  local start = Session:transport_sample()
  wait_for(samples .. " samples of audio", 120, function()
    return Session:transport_sample() >= start + samples
  end)
end

-- The current level (dB) of a route's falling peak meter on the given channel: Ardour's display
-- meter, which holds a peak and lets it fall (about 13 dB/s); reading does not reset it.
function current_peak(route, channel)
  return route:peak_meter():meter_level(channel, ARDOUR.MeterType.MeterPeak)
end

-- Waits for both channels of the route's meter above `floor` dB (the signal arrived).
function wait_for_signal(route, floor)
  wait_for("a meter above " .. floor .. " dB", 120, function()
    return current_peak(route, 0) > floor and current_peak(route, 1) > floor
  end)
end

-- The peaks (dB) of the given routes' meters over the next `samples` samples of session time,
-- as a table per route of its channels' peaks (`channels` of them). Each meter's maximum is reset
-- at the window's start and read at its end. The reset takes effect in the next process cycle,
-- and the meter integrates over about 21 ms, so the window may open that much early.
function peaks_over(routes, channels, samples)
  for _, route in ipairs(routes) do route:peak_meter():reset_max() end
  play_for(samples)
  local peaks = {}
  for i, route in ipairs(routes) do
    peaks[i] = {}
    for c = 0, channels - 1 do
      peaks[i][c + 1] = route:peak_meter():meter_level(c, ARDOUR.MeterType.MeterMaxPeak)
    end
  end
  return peaks
end

-- The peaks (dB) of both channels of a route's meter over the next `samples` samples.
function peak_over(route, samples)
  local peaks = peaks_over({route}, 2, samples)[1]
  return peaks[1], peaks[2]
end
