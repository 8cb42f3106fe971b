-- Stress, not a test: Ardour's own amplifier (a Lua DSP processor) inserted on one of eight tracks
-- and removed again, track after track, over and over for STRESS_SECONDS of wall time while the
-- transport rolls. SEQUENCE "old" keeps Ardour's own number of processing threads, "new" the
-- checks' one (Wait.lua). STRESS_BLOCK sets the engine's block size (samples): the more cycles a
-- second, the likelier one meets a change of the graph. Prints "CYCLES <insertions>".
dofile(os.getenv("CHECK_DIR") .. "/Wait.lua")

if os.getenv("SEQUENCE") == "old" then PROCESSING_THREADS = nil end
BLOCK_SIZE = tonumber(os.getenv("STRESS_BLOCK") or BLOCK_SIZE)
start_engine(SINE_DEVICE)
if not create_session(os.getenv("SESSION_DIR"), "insert", 48000) then fail("no session") end

local tracks = {input_track("Sine")}
for i = 2, 8 do
  local t = Session:new_audio_track(2, 2, nil, 1, "Sine " .. i, ARDOUR.PresentationInfo.max_order,
                                    ARDOUR.TrackMode.Normal, true):front()
  wait_for_connections(t, {})
  tracks[i] = t
end
roll()
local deadline = os.time() + tonumber(os.getenv("STRESS_SECONDS"))
local cycles = 0
while os.time() < deadline do
  local track = tracks[cycles % #tracks + 1]
  local amp = ARDOUR.LuaAPI.new_luaproc(Session, "ACE Amplifier")
  if amp:isnil() then fail("no amplifier") end
  if not track:add_processor_by_index(amp, 0, nil, true) then fail("the amplifier could not be inserted") end
  if track:remove_processor(amp, nil, true) ~= 0 then fail("the amplifier could not be removed") end
  cycles = cycles + 1
end
say("CYCLES " .. cycles)
finish()
