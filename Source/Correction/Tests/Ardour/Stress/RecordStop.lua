-- Stress, not a test: four mono tracks (STRESS_TRACKS) record the dummy back end's impulses for a
-- quarter of a second, and the take is ended, over and over for STRESS_SECONDS of wall time.
-- SEQUENCE "old" stops the transport while recording, "new" ends the take with end_take (Wait.lua).
-- Both on the checks' one processing thread. With INSERT_VOR4 "1", VOR 4 is inserted on each track
-- as in the alignment check. STRESS_BLOCK sets the engine's block size (samples). Prints
-- "TAKES <takes>" after each take.
dofile(os.getenv("CHECK_DIR") .. "/Wait.lua")

local old = os.getenv("SEQUENCE") == "old"
BLOCK_SIZE = tonumber(os.getenv("STRESS_BLOCK") or BLOCK_SIZE)
start_engine("Impulses")
if not create_session(os.getenv("SESSION_DIR"), "record", 48000) then fail("no session") end

local tracks = {}
for i = 1, tonumber(os.getenv("STRESS_TRACKS") or "4") do
  local t = Session:new_audio_track(1, 2, nil, 1, "Take " .. i, ARDOUR.PresentationInfo.max_order,
                                    ARDOUR.TrackMode.Normal, true):front()
  wait_for_connections(t, {})
  if os.getenv("INSERT_VOR4") == "1" then say("LATENCY " .. insert_vor4(t):signal_latency()) end
  t:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
  tracks[i] = t
end

local deadline = os.time() + tonumber(os.getenv("STRESS_SECONDS"))
local takes = 0
while os.time() < deadline do
  Session:maybe_enable_record(false)
  roll()
  play_for(12000)
  if old then stop() else end_take() end
  takes = takes + 1
  wait_for("take " .. takes .. " written", 60, function()
    for _, t in ipairs(tracks) do
      if t:playlist():region_list():size() < takes then return false end
    end
    return true
  end)
  say("TAKES " .. takes)
end
finish()
