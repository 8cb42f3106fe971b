-- Shared by the session scripts (loaded with dofile): failing with a message, waiting for a
-- condition with a deadline, the engine, the sine track and VOR 4 on it, moving the transport,
-- and the meters' peaks over a stretch of session time.
--
-- No script connects or disconnects a port: Ardour 7.3's back ends change a port's connections
-- without its process lock while the process thread walks them, so a script's connect while the
-- engine runs can crash Ardour. The tracks take Ardour's own auto-connect (which holds the lock),
-- the scripts wait for it, and they stop the engine before the session closes (finish, fail).
--
-- Two more races of Ardour 7.3 are kept clear of: every session processes on one thread
-- (PROCESSING_THREADS), and a take is ended while the transport rolls (end_take).

-- Prints a line and flushes it, so that it is seen even when Ardour dies right after.
function say(line)
  print(line)
  io.stdout:flush()
end

-- Stops the engine, when it runs. Ardour 7.3 unregisters a session's ports (changing their
-- connections) without its process lock as it closes the session, while the engine's thread
-- still reads every input port; a script stops the engine before the session closes.
function stop_engine()
  if AudioEngine:running() then AudioEngine:stop(false) end
end

-- Ends a script: the engine stopped, the session closed, ardour-lua told to quit.
function finish()
  stop_engine()
  close_session()
  quit()
end

-- Prints the failure and raises it as a Lua error rather than leaving the process: ardour-lua
-- then closes the session (the engine stopped first) and shuts Ardour down (releasing VOR 4)
-- before it exits non-zero.
function fail(message)
  say("FAIL: " .. message)
  stop_engine()
  error("FAIL: " .. message, 0)
end

-- Polls `condition` every 10 ms until it holds; fails, naming `what` (and what `found()` returns,
-- when given), when `seconds` of wall time pass first.
function wait_for(what, seconds, condition, found)
  local deadline = os.time() + seconds
  while not condition() do
    if os.time() > deadline then
      fail("timed out after " .. seconds .. " s waiting for " .. what .. (found and " (" .. found() .. ")" or ""))
    end
    ARDOUR.LuaAPI.usleep(10000)
  end
end

-- The dummy back end's sine for the level checks: the same on every run, a third of an octave
-- apart per capture port (397 Hz on system:capture_1, 500 Hz on system:capture_2), each
-- sampled from whole periods, so that its peak reads -18 dBFS. ("Sine Wave" gives each port a
-- sine of a random period from 5 samples up: levels compared between two processes then differ
-- by up to 1.25 dB with the period, VOR 4 or not.)
SINE_DEVICE = "Sine Wave 1K, 1/3 Oct"

-- Ardour's processing threads. With more than one, Ardour 7.3 replaces its process graph's chain
-- from the thread that inserts or removes a plug-in while the engine runs, as the process thread
-- takes its copy of it at every cycle: the graph can walk a freed chain (a crash in Graph::prep).
-- With one it keeps no chain and processes the routes in order. Ardour reads it as the session is
-- made; a stress script sets it to nil to keep Ardour's own choice.
PROCESSING_THREADS = 1

-- The engine's block size, in samples.
BLOCK_SIZE = 256

-- The dummy back end at 48 kHz, BLOCK_SIZE-sample blocks, with the given input device, running,
-- on PROCESSING_THREADS processing threads. New tracks' inputs go to the capture ports in order
-- (the first track's to system:capture_1 and on), their outputs to the master bus, by Ardour's
-- auto-connect.
function start_engine(device)
  if PROCESSING_THREADS then
    ARDOUR.config():set_processor_usage(PROCESSING_THREADS)
    local usage = ARDOUR.config():get_processor_usage()
    if usage ~= PROCESSING_THREADS then
      fail("Ardour did not take " .. PROCESSING_THREADS .. " processing thread(s): its processor usage reads " .. usage)
    end
  end
  ARDOUR.config():set_input_auto_connect(ARDOUR.AutoConnectOption.AutoConnectPhysical)
  ARDOUR.config():set_output_auto_connect(ARDOUR.AutoConnectOption.AutoConnectMaster)
  local backend = AudioEngine:set_backend("None (Dummy)", "", "")
  if not backend then fail("no dummy back end") end
  backend:set_device_name(device)
  backend:set_sample_rate(48000)
  backend:set_buffer_size(BLOCK_SIZE)
  if AudioEngine:start(false) ~= 0 then fail("the engine did not start") end
  wait_for("the engine running", 60, function() return AudioEngine:running() end)
end

-- The names of the engine's audio ports that `port` is connected to: among the outputs (capture
-- ports, other routes' outputs) for an input, among the inputs for an output.
local function connections_of(port)
  local flags = port:receives_input() and ARDOUR.PortFlags.IsOutput or ARDOUR.PortFlags.IsInput
  local _, lists = AudioEngine:get_backend_ports("", ARDOUR.DataType("audio"), flags, C.StringVector())
  local found = {}
  for name in lists[4]:iter() do
    -- Ardour's own ports are listed with an empty client name (":Master/audio_in 1").
    if port:connected_to(name) then found[#found + 1] = name:gsub("^:", "") end
  end
  return found
end

-- What the route's audio ports are connected to, for a failure message.
local function describe_connections(route)
  local lines = {}
  for _, side in ipairs({{"input", route:input()}, {"output", route:output()}}) do
    local ports = side[2]
    for i = 0, ports:n_ports():n_audio() - 1 do
      local found = connections_of(ports:audio(i))
      lines[#lines + 1] = route:name() .. " " .. side[1] .. " " .. (i + 1) .. ": " ..
                          (#found > 0 and table.concat(found, ", ") or "nothing")
    end
  end
  return table.concat(lines, "; ")
end

-- Waits for Ardour's auto-connect of a new track: every audio input port connected to the capture
-- port named in `inputs` (in order; the inputs are not looked at when it is empty) and every
-- output port to the master bus's input of its index. Ardour connects each port once, so only
-- whether a port has a connection is polled while auto-connect may be at work; what it is
-- connected to is read once all have one. Fails naming what the ports are connected to.
function wait_for_connections(track, inputs)
  local input, output = track:input(), track:output()
  local function found() return describe_connections(track) end
  wait_for("Ardour to connect " .. track:name(), 60, function()
    for i = 0, #inputs - 1 do
      if not input:audio(i):connected() then return false end
    end
    for i = 0, output:n_ports():n_audio() - 1 do
      if not output:audio(i):connected() then return false end
    end
    return true
  end, found)
  local master = Session:master_out():input()
  local right = #inputs == 0 or input:n_ports():n_audio() == #inputs
  for i = 0, #inputs - 1 do
    right = right and input:audio(i):connected_to(inputs[i + 1])
  end
  for i = 0, output:n_ports():n_audio() - 1 do
    right = right and output:audio(i):connected_to(master:audio(i % master:n_ports():n_audio()):name())
  end
  if not right then fail("Ardour connected " .. track:name() .. " otherwise than expected (" .. found() .. ")") end
end

-- A stereo track fed by the dummy back end's first two capture ports (Ardour's auto-connect of the
-- session's first track), monitoring its input.
function input_track(name)
  local track = Session:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true):front()
  track:set_strict_io(true)
  wait_for_connections(track, {"system:capture_1", "system:capture_2"})
  track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
  return track
end

-- VOR 4 inserted first on the route; returns the plug-in. ardour-check reads the line printed
-- before the insertion to tell whether Ardour died with or without VOR 4.
function insert_vor4(route)
  say("inserting VOR 4")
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

-- Ends the recording while the transport rolls, then stops it. Ardour 7.3 finishes a take on the
-- process thread, in the first cycle that no longer records, and on its butler as the transport
-- stops, with no lock between the two: a stop while recording can run both at once (the butler
-- crashes, or Ardour aborts). Here the process thread finishes the take in the cycle after the
-- record is disabled; once the transport has moved on by a few whole cycles, that cycle is over,
-- and the butler's part at the stop finds nothing left to finish and writes the take.
function end_take()
  Session:disable_record(false, false)
  if Session:actively_recording() then fail("the recording did not end") end
  local from = Session:transport_sample()
  wait_for("the process thread finishing the take", 60, function()
    return Session:transport_sample() >= from + 4 * BLOCK_SIZE
  end)
  stop()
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
