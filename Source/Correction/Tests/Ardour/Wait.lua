-- Shared by the session scripts (loaded with dofile): failing with a message, waiting for a
-- condition with a deadline, and the meters' peaks over a stretch of session time.

function fail(message)
  print("FAIL: " .. message)
  pcall(close_session)
  os.exit(1)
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

function roll()
  Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  wait_for("the transport rolling", 60, function() return Session:transport_rolling() end)
end

-- The peak (dB) of a route's meter on both channels since the previous read.
local function read(route)
  return route:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak),
         route:peak_meter():meter_level(1, ARDOUR.MeterType.MeterPeak)
end

-- Waits for both channels of the route's meter above `floor` dB (the signal arrived).
function wait_for_signal(route, floor)
  wait_for("a meter above " .. floor .. " dB", 120, function()
    local left, right = read(route)
    return left > floor and right > floor
  end)
end

-- The peaks of both channels over the next `samples` samples of session time.
function peak_over(route, samples)
  read(route)
  local left, right = -math.huge, -math.huge
  local start = Session:transport_sample()
  wait_for(samples .. " samples of audio", 120, function()
    local l, r = read(route)
    left, right = math.max(left, l), math.max(right, r)
    return Session:transport_sample() >= start + samples
  end)
  local l, r = read(route)
  return math.max(left, l), math.max(right, r)
end
